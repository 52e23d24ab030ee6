// A whole online match between two real games through the real server that
// referees it, played by taps on the dice and tokens (rolls fixed through the
// match's own fixed-roll control, which this test's server honours): the
// turned boards and both user ids, a capture shown on the other board, a chat
// message and an emoji crossing, the result panel on both and the coins on
// both profiles.
#include <cstdlib>

#include "tests/e2e/GameProcess.hpp"

namespace ludo::e2e {
namespace {

// The games run game time faster than real time here, and so do the messages of a turn: the
// server this fixture starts allows more of them than a real pair of players ever sends.
const bool kFastServer = [] {
  return setenv("LUDO_SERVER_RATE", "5000", 1) == 0 && setenv("LUDO_SERVER_BURST", "10000", 1) == 0;
}();

const std::string kCreated = std::string(kOnlinePanel) + "/CreatedSuccessPanel";

TEST_F(OnlineGames, AWholeOnlineMatchPlaysByTapsToTheResultOnBoth) {
  auto [blue, green] = meetInRoom();
  blue->ok("tap \"" + kCreated + "/Start\"");
  for (GameProcess* g : {blue, green}) g->ok("room await phase=Match scene=1 match=1");
  for (GameProcess* g : {blue, green}) g->ok("match await started=true 20");
  // the server holds the match: no device makes pieces of its own in the room
  for (GameProcess* g : {blue, green}) EXPECT_EQ(g->status("objects"), 0) << g->name();

  json b = blue->ok("match status");
  json g = green->ok("match status");
  EXPECT_EQ(b["seat"], 1);
  EXPECT_EQ(g["seat"], 3);
  EXPECT_EQ(b["camera"], 90.0) << "Blue at the bottom of Blue's board";
  EXPECT_EQ(g["camera"], 270.0) << "Green at the bottom of Green's board";
  EXPECT_EQ(blue->text("Canvas/Stake"), "WIN +100  /  LOSE -100") << "the stake is on the board";
  EXPECT_EQ(b["ownUserId"], "ann");
  EXPECT_EQ(b["otherUserId"], "bob");
  EXPECT_EQ(g["ownUserId"], "bob");
  EXPECT_EQ(g["otherUserId"], "ann");

  // a message and an emoji cross over the chat service, by taps
  blue->ok("tap ChatCanvas/ChatButton");
  blue->ok("type ChatCanvas/ChatPanel/Input good luck");
  blue->ok("tap ChatCanvas/ChatPanel/Send");
  blue->ok("tap ChatCanvas/ChatPanel/Emoji/happy");
  blue->ok("tap ChatCanvas/ChatButton");
  green->ok("match await chatReceived=2 lastEmoji=happy 20");
  EXPECT_EQ(green->ok("match status")["chat"], "\n\nann : good luck\n\nann : happy");
  EXPECT_EQ(green->text("ChatCanvas/ChatButton/Counter"), "2");
  blue->ok("match await chatReceived=2 20");
  EXPECT_EQ(blue->ok("match status")["chat"], "\n\nYou : good luck\n\nYou : happy");
  EXPECT_EQ(blue->text("ChatCanvas/ChatButton/Counter"), "") << "the sender's own lines are not counted";
  // one row a line, the emoji as its picture, written in dark ink: white words vanish on the
  // chat panel's cream
  const std::string rows = "ChatCanvas/ChatPanel/Conversation/";
  EXPECT_EQ(green->text(rows + "Line0/Speaker"), "ann :");
  EXPECT_EQ(green->text(rows + "Line0/Words"), "good luck");
  EXPECT_EQ(green->text(rows + "Line1/Words"), "") << "the emoji's name is not written";
  green->ok("tap ChatCanvas/ChatButton");
  EXPECT_TRUE(green->active(rows + "Line1/Picture"));
  std::string picture;
  for (const json& c : green->ok("snapshot " + rows + "Line1/Picture").value("components", json::array()))
    if (c.value("type", "") == "Image") picture = c.value("sprite", "");
  EXPECT_EQ(picture, "emoji/happy");
  green->ok("tap ChatCanvas/ChatButton");
  for (GameProcess* p : {blue, green}) {
    for (const char* part : {"Line0/Speaker", "Line0/Words"}) {
      json ink;
      for (const json& c : p->ok("snapshot " + rows + part).value("components", json::array()))
        if (c.value("type", "") == "Text") ink = c.value("color", json());
      ASSERT_TRUE(ink.is_array()) << p->name() << ": the conversation is in the labels' white";
      for (int i = 0; i < 3; ++i) EXPECT_LT(std::stod(ink[i].get<std::string>()), 0.5) << p->name();
    }
  }

  // the match, by taps on the dice and the tokens
  const PlayedBoards played = playByTaps(*blue, *green);
  b = played.blue;
  g = played.green;
  EXPECT_TRUE(played.greenSawCapture) << "Blue's capture shown on Green's board";
  for (const json* st : {&b, &g})
    EXPECT_EQ((*st)["refusals"], 0) << "an honest game asks only what is allowed";
  EXPECT_EQ(b["own"], g["other"]) << "both boards agree on Blue's tokens";
  EXPECT_EQ(b["other"], g["own"]) << "both boards agree on Green's tokens";
  EXPECT_TRUE(b["won"].get<bool>());
  EXPECT_FALSE(g["won"].get<bool>());
  for (GameProcess* p : {blue, green}) {
    EXPECT_TRUE(p->active("OnlineResult")) << p->name();
    EXPECT_EQ(p->text("OnlineResult/Winner"), "ANN WINS") << p->name() << ": the winner by name";
  }
  EXPECT_EQ(blue->text("OnlineResult/Outcome"), "You win!");
  EXPECT_EQ(green->text("OnlineResult/Outcome"), "You lose");
  EXPECT_EQ(blue->text("OnlineResult/Coins"), "+100 coins");
  EXPECT_EQ(green->text("OnlineResult/Coins"), "-100 coins");
  EXPECT_EQ(blue->prefInt("coin"), 1100);
  EXPECT_EQ(green->prefInt("coin"), 900);
  // home from the result panel: nothing more is paid
  for (GameProcess* p : {blue, green}) {
    p->ok("tap OnlineResult/Home");
    p->ok("room await scene=0 phase=Lobby objects=0 20");
  }
  EXPECT_EQ(blue->prefInt("coin"), 1100);
  EXPECT_EQ(green->prefInt("coin"), 900);
}

// Two players who both go by "bob": the chat service stamps them alike, and each still reads the
// other's lines under "bob" and sees the other's emoji, and only its own lines as "You".
TEST_F(OnlineGames, TheSameDisplayNameOnBothSidesKeepsTheOthersChatLinesAndEmoji) {
  auto [blue, green] = meetInRoom({}, "bob", "bob");
  blue->ok("tap \"" + kCreated + "/Start\"");
  for (GameProcess* g : {blue, green}) g->ok("room await phase=Match scene=1 match=1");
  blue->ok("tap ChatCanvas/ChatButton");
  blue->ok("type ChatCanvas/ChatPanel/Input good luck");
  blue->ok("tap ChatCanvas/ChatPanel/Send");
  blue->ok("tap ChatCanvas/ChatPanel/Emoji/happy");
  green->ok("match await chatReceived=2 lastEmoji=happy 20");
  EXPECT_EQ(green->ok("match status")["chat"], "\n\nbob : good luck\n\nbob : happy");
  blue->ok("match await chatReceived=2 20");
  EXPECT_EQ(blue->ok("match status")["chat"], "\n\nYou : good luck\n\nYou : happy");
  EXPECT_EQ(blue->ok("match status")["lastEmoji"], "") << "its own emoji is not the other's";
}

}  // namespace
}  // namespace ludo::e2e
