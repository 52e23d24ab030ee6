// Rooms by code for three and four real games through the real server that
// referees them: everyone seated by order of entering on a board turned to
// its own colour, every name on every board, chat reaching every member, the
// match played by taps to its result with the same places on every board,
// and the pot paid once on every profile; in a room of three, one leaving
// mid-match while the other two play on to the end.
#include <cstdlib>

#include "tests/e2e/MatchDriver.hpp"

namespace ludo::e2e {
namespace {

// The games run game time faster than real time here, and so do the messages of a turn: the
// server this fixture starts allows more of them than real players ever send.
const bool kFastServer = [] {
  return setenv("LUDO_SERVER_RATE", "5000", 1) == 0 && setenv("LUDO_SERVER_BURST", "10000", 1) == 0;
}();

const std::string kCreated = std::string(kOnlinePanel) + "/CreatedSuccessPanel";
// Every game shows every move of a long match: longer frames show them in fewer.
const std::vector<std::string> kCoarseFrames = {"--fps", "20"};

void startByTaps(const std::vector<GameProcess*>& room) {
  room.front()->ok("room await mayStart=true");
  room.front()->ok("tap \"" + kCreated + "/Start\"");
  for (GameProcess* g : room) g->ok("room await phase=Match scene=1 match=1");
  for (GameProcess* g : room) g->ok("match await started=true 20");
}

std::vector<std::string> namesOn(const json& status) {
  std::vector<std::string> names;
  for (const json& p : status["players"]) names.push_back(p["name"].get<std::string>());
  return names;
}

TEST_F(OnlineGames, FourGamesByCodePlayToTheResultAndAgreeOnEveryPlace) {
  const std::vector<GameProcess*> room = gatherInRoom({"ann", "bob", "cid", "dan"}, 4, kCoarseFrames);
  EXPECT_EQ(room[0]->text(kCreated + "/Stake"), "100 COINS EACH  /  WINNER +300");
  startByTaps(room);

  // Blue, Green, Yellow, Red by order of entering, each at the bottom of its own board
  const int seats[] = {1, 3, 2, 4};
  const float cameras[] = {90, 270, 0, 180};
  for (size_t i = 0; i < room.size(); ++i) {
    SCOPED_TRACE(room[i]->name());
    const json st = room[i]->ok("match status");
    EXPECT_EQ(st["seat"], seats[i]);
    EXPECT_EQ(st["camera"], cameras[i]);
    EXPECT_EQ(st["ownUserId"], room[i]->name()) << "its own name on its own plate";
    // every name on every board, in the order of play: Blue, Yellow, Green, Red
    EXPECT_EQ(namesOn(st), (std::vector<std::string>{"ann", "cid", "bob", "dan"}));
    EXPECT_EQ(room[i]->text("Canvas/Stake"), "WIN +300  /  LOSE -100");
  }

  // a line and an emoji from one reach every other member
  GameProcess& dan = *room[3];
  dan.ok("tap ChatCanvas/ChatButton");
  dan.ok("type ChatCanvas/ChatPanel/Input good luck all");
  dan.ok("tap ChatCanvas/ChatPanel/Send");
  dan.ok("tap ChatCanvas/ChatPanel/Emoji/happy");
  dan.ok("tap ChatCanvas/ChatButton");
  for (GameProcess* g : {room[0], room[1], room[2]}) {
    g->ok("match await chatReceived=2 lastEmoji=happy 20");
    EXPECT_EQ(g->ok("match status")["chat"], "\n\ndan : good luck all\n\ndan : happy") << g->name();
    EXPECT_EQ(g->text("ChatCanvas/ChatButton/Counter"), "2") << g->name();
  }

  std::map<GameProcess*, json> last = playByTaps(room);
  const json places = last[room[0]]["places"];
  ASSERT_EQ(places.size(), 4u) << last[room[0]].dump();
  const std::string placesText = room[0]->text("OnlineResult/Places");
  for (GameProcess* g : room) {
    SCOPED_TRACE(g->name());
    EXPECT_EQ(last[g]["places"], places) << "one result on every board";
    EXPECT_EQ(last[g]["refusals"], 0) << "an honest game asks only what is allowed";
    EXPECT_EQ(g->text("OnlineResult/Places"), placesText);
    EXPECT_EQ(last[g]["tokens"], last[room[0]]["tokens"]) << "every board shows every token where it is";
  }
  const char* nameOfSeat[] = {"", "ANN", "CID", "BOB", "DAN"};
  std::string expected;
  for (int i = 0; i < 4; ++i) {
    static const char* kOrdinals[] = {"1st", "2nd", "3rd", "4th"};
    expected += std::string(i ? "\n" : "") + kOrdinals[i] + "  " + nameOfSeat[places[i].get<int>()];
  }
  EXPECT_EQ(placesText, expected);

  // the winner takes the pot, the others lose their stake, once
  for (size_t i = 0; i < room.size(); ++i) room[i]->ok("wait 2");
  for (size_t i = 0; i < room.size(); ++i) {
    SCOPED_TRACE(room[i]->name());
    const bool won = places[0] == seats[i];
    EXPECT_EQ(room[i]->text("OnlineResult/Coins"), won ? "+300 coins" : "-100 coins");
    EXPECT_EQ(room[i]->prefInt("coin"), won ? 1300 : 900);
    room[i]->ok("tap OnlineResult/Home");
    room[i]->ok("room await scene=0 phase=Lobby 20");
    EXPECT_EQ(room[i]->prefInt("coin"), won ? 1300 : 900) << "nothing more on the way home";
  }
}

TEST_F(OnlineGames, InARoomOfThreeOneLeavesMidMatchAndTheOtherTwoPlayItToTheEnd) {
  const std::vector<GameProcess*> room =
      gatherInRoom({"ann", "bob", "cid"}, 3, {"--online-grace", "1", "--fps", "20"});
  startByTaps(room);
  GameProcess& ann = *room[0];
  GameProcess& bob = *room[1];
  GameProcess& cid = *room[2];
  EXPECT_EQ(cid.ok("match status")["seat"], 2) << "the third in plays Yellow";
  playByTaps(room, std::chrono::seconds(60), 6);  // a few turns go by

  // Yellow goes back to the menu: its seat is played by the clock for the grace, then leaves the turns
  cid.ok("pref set rate 1");  // the rating invitation would come first otherwise
  cid.ok("tap Canvas/BackButton");
  cid.ok("tap Canvas/BackPanel/Yes");
  cid.ok("room await scene=0 phase=Lobby outcome=Quit");
  for (GameProcess* g : {&ann, &bob}) g->ok("room await \"notice=cid left the match\" 10");

  std::map<GameProcess*, json> last = playByTaps({&ann, &bob});
  const json places = last[&ann]["places"];
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[2], 2) << "the one who left takes the last place";
  EXPECT_EQ(last[&bob]["places"], places);
  for (const json& p : last[&ann]["players"]) {
    if (p["seat"] == 2) {
      EXPECT_EQ(p["clock"], "") << "the result shows no clocks";
    }
  }
  for (GameProcess* g : {&ann, &bob, &cid}) g->ok("wait 2");
  const bool annWon = places[0] == 1;
  EXPECT_EQ(ann.prefInt("coin"), annWon ? 1200 : 900) << "the pot of three";
  EXPECT_EQ(bob.prefInt("coin"), annWon ? 900 : 1200);
  EXPECT_EQ(cid.prefInt("coin"), 900) << "the stake lost by leaving, once";
  EXPECT_EQ(ann.text("OnlineResult/Outcome"), annWon ? "You win!" : "You lose");
}

}  // namespace
}  // namespace ludo::e2e
