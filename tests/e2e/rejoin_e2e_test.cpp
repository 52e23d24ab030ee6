// Real games through the real server when the network or a process fails
// under a match: a phone whose network stalls for 5 s and then drops, a game
// killed mid-match and started again on its profile, the server killed under
// a match, and a stranger who knows another player's user id. The match goes
// on to one result shown alike on both boards, or is cancelled for both, and
// the coins settle once.
#include <signal.h>

#include <thread>

#include "tests/e2e/GameProcess.hpp"
#include "tests/server/support/CuttableLink.hpp"
#include "tests/server/support/WireClient.hpp"

namespace ludo::e2e {
namespace {

const std::string kCreated = std::string(kOnlinePanel) + "/CreatedSuccessPanel";

// A server that keeps a seat 15 s for a player who is away; the games wait as long for it (in
// game seconds, which a headless game runs faster than real ones).
class PatientGames : public OnlineGames {
 protected:
  PatientGames() : OnlineGames(true, 15000) {}
  const std::vector<std::string> kPatient{"--online-grace", "600"};
};

void startMatch(GameProcess& creator, GameProcess& joiner) {
  creator.ok("tap \"" + kCreated + "/Start\"");
  for (GameProcess* g : {&creator, &joiner}) g->ok("room await phase=Match scene=1 20");
  for (GameProcess* g : {&creator, &joiner}) g->ok("match await started=true 20");
}

// Both boards once each has shown all it was told and neither shows a move: the same tokens
// on each. (A game idle between console lines shows nothing new, and the server's turn clock
// may play a turn meanwhile, so the two are looked at again until they have caught up.)
void expectSameBoards(GameProcess& blue, GameProcess& green, const char* when) {
  json b, g;
  for (int look = 0; look < 10; ++look) {
    for (GameProcess* p : {&blue, &green}) p->ok("frames 30");
    for (GameProcess* p : {&blue, &green}) p->ok("match await moving=false 20");
    b = blue.ok("match status");
    g = green.ok("match status");
    if (b["own"] == g["other"] && b["other"] == g["own"] && b["turn"] == g["turn"]) return;
  }
  EXPECT_EQ(b["own"], g["other"]) << when << ": Blue's tokens";
  EXPECT_EQ(b["other"], g["own"]) << when << ": Green's tokens";
  EXPECT_EQ(b["turn"], g["turn"]) << when;
}

void expectResultPaidOnce(GameProcess& blue, GameProcess& green) {
  const PlayedBoards played = playByTaps(blue, green);
  EXPECT_EQ(played.blue["own"], played.green["other"]) << "one result on both boards";
  EXPECT_EQ(played.blue["other"], played.green["own"]);
  EXPECT_TRUE(played.blue["won"].get<bool>());
  EXPECT_FALSE(played.green["won"].get<bool>());
  for (GameProcess* p : {&blue, &green}) p->ok("wait 3");
  EXPECT_EQ(blue.prefInt("coin"), 1100) << "the win, once";
  EXPECT_EQ(green.prefInt("coin"), 900) << "the loss, once";
  for (GameProcess* p : {&blue, &green})
    EXPECT_FALSE(p->ok("pref get PendingMatchId")["present"].get<bool>()) << p->name() << ": settled";
}

TEST_F(PatientGames, APhoneWhoseNetworkStallsThenDropsPlaysOnToOneResult) {
  // Green reaches both services through links the test can stall and cut
  ludo::testing::CuttableLink rooms(server.roomsPort()), chat(server.chatPort());
  GameProcess& blue = game("ann", 11, kPatient);
  std::vector<std::string> viaLinks = kPatient;
  for (const std::string& f : serverFlags(rooms.port(), chat.port())) viaLinks.push_back(f);
  games.push_back(std::make_unique<GameProcess>("bob", 22, viaLinks));
  GameProcess& green = *games.back();
  green.openMainMenu("bob", 1000);
  meetInRoom(blue, green);
  startMatch(blue, green);
  playByTaps(blue, green, 6);

  // 5 s with nothing passing either way: past the server's idle limit and the phone's
  for (auto* link : {&rooms, &chat}) link->stall(std::chrono::seconds(5));
  green.ok("room await phase=Reconnecting 20");
  EXPECT_EQ(green.status("notice").get<std::string>().rfind("Connection lost, reconnecting...", 0), 0u);
  blue.ok("room await \"notice=Opponent left: waiting 600 s\" 20");
  green.ok("room await phase=Match \"notice=Back in the match\" 30");
  blue.ok("room await \"notice=Opponent is back\" 20");
  expectSameBoards(blue, green, "after the stall");

  // and a drop: the connection breaks at once
  playByTaps(blue, green, 4);
  for (auto* link : {&rooms, &chat}) link->cut();
  green.ok("room await phase=Match \"notice=Back in the match\" 30");
  expectSameBoards(blue, green, "after the drop");
  EXPECT_GE(rooms.connectionsMade(), 3);

  expectResultPaidOnce(blue, green);
}

TEST_F(PatientGames, AGameKilledMidMatchAndStartedAgainIsBackInItsMatch) {
  GameProcess& blue = game("ann", 11, kPatient);
  GameProcess& green = game("bob", 22, kPatient);
  meetInRoom(blue, green);
  startMatch(blue, green);
  playByTaps(blue, green, 4);
  EXPECT_TRUE(green.ok("pref get PendingMatchId")["present"].get<bool>()) << "kept from the start";

  green.kill9();
  blue.ok("room await \"notice=Opponent left: waiting 600 s\" 20");
  // the same profile, started again: from the menu straight into the match
  GameProcess& again = gameAgain(green, kPatient);
  again.ok("room await phase=Match scene=1 30");
  again.ok("match await started=true 20");
  blue.ok("room await \"notice=Opponent is back\" 20");
  EXPECT_EQ(again.ok("match status")["seat"], 3);
  expectSameBoards(blue, again, "after the restart");

  expectResultPaidOnce(blue, again);
}

TEST_F(OnlineGames, TheServerKilledMidMatchCancelsItForBothAndNobodyPays) {
  auto [creator, joiner] = meetInRoom({"--online-grace", "2"});
  startMatch(*creator, *joiner);
  const std::uint16_t roomsPort = server.roomsPort(), chatPort = server.chatPort();
  server.stop(SIGKILL);
  // each tries to get back into its seat for the grace period; with no server answering, the
  // match waits for what the server will say
  for (GameProcess* g : {creator, joiner}) g->ok("room await phase=Reconnecting 10");
  const std::string unsettled =
      "Connection to the game server lost: the match is settled when it answers again";
  for (GameProcess* g : {creator, joiner}) {
    g->ok("room await scene=0 phase=Offline \"notice=" + unsettled + "\" 20");
    g->ok("frames 2");
    EXPECT_EQ(g->text("Canvas/MessageBox/Message"), unsettled) << g->name();
    EXPECT_TRUE(g->active("Canvas/MainMenu/Modes")) << g->name();
    if (g->active("Canvas/GameAd/Panel")) g->ok("tap Canvas/GameAd/Panel/Close");
    EXPECT_EQ(g->prefInt("coin"), 1000) << g->name() << ": nothing paid yet";
  }
  // pressing ONLINE again with no server gets a message and a way to try again, not a stuck panel
  creator->ok("room await phase=Offline 20");
  creator->ok("tap Canvas/MainMenu/Modes/OnlineMode");
  creator->ok("room await phase=Offline \"notice=Cannot reach the game server at 127.0.0.1:" +
              std::to_string(roomsPort) + " (chat port " + std::to_string(chatPort) + ")\"");
  EXPECT_FALSE(creator->active(kOnlinePanel));
  creator->ok("frames 2");
  EXPECT_EQ(creator->text("Canvas/MainMenu/Connection Panel/Panel/Status"), "No Internet connection");
  EXPECT_TRUE(creator->active("Canvas/MainMenu/Connection Panel/Panel/Retry")) << "a way to try again";

  // the server is back, started afresh: it knows neither the match nor the players, so the
  // match is void and each gets a new identity
  ludo::testing::ServerProcess again{{"--rooms-port", std::to_string(roomsPort), "--chat-port",
                                      std::to_string(chatPort), "--match-grace-ms", "1000"}};
  ASSERT_TRUE(again.started());
  const std::string cancelled = "The match was cancelled; your stake is back";
  for (GameProcess* g : {creator, joiner}) {
    // the menu's own attempt to connect in the background, made while there was no server, is over
    g->ok("room await phase=Offline 20");
    g->ok(g == creator ? "tap \"Canvas/MainMenu/Connection Panel/Panel/Retry\""
                       : "tap Canvas/MainMenu/Modes/OnlineMode");
    g->ok("room await phase=Lobby \"notice=" + cancelled + "\" 20");
    EXPECT_EQ(g->text("Canvas/MessageBox/Message"), cancelled) << g->name();
    EXPECT_EQ(g->prefInt("coin"), 1000) << g->name() << ": the stake is back";
    EXPECT_EQ(g->status("outcome"), "Cancelled") << g->name();
    EXPECT_FALSE(g->ok("pref get PendingMatchId")["present"].get<bool>()) << g->name();
  }
}

TEST_F(OnlineGames, AStrangerWhoKnowsAPlayersUserIdCannotBeThatPlayer) {
  auto [ann, bob] = meetInRoom();
  startMatch(*ann, *bob);
  const std::string annId = ann->status("ownUserId");
  const ludo::testing::Credential bobId{bob->status("ownUserId"), bob->ok("pref get ServerToken")["value"]};

  ludo::testing::WireClient rooms;
  ASSERT_TRUE(rooms.connect(server.roomsPort()));
  for (const std::string& token : {std::string(), bobId.token}) {
    rooms.send(wire::rooms::Hello{1, "ludo", "0.1", annId, "ann", token});
    EXPECT_EQ(rooms.expectRooms<wire::Error>().code, wire::ErrorCode::BadCredential);
  }
  ludo::testing::WireClient chat;
  ASSERT_TRUE(chat.connect(server.chatPort()));
  chat.send(wire::chat::Hello{1, "ludo", "0.1", annId, bobId.token});
  EXPECT_EQ(chat.expectChat<wire::Error>().code, wire::ErrorCode::BadCredential);
  // with bob's own credential the words are bob's, whatever they say
  chat.helloChat(bobId);
  chat.send(wire::chat::Subscribe{2, {ann->status("room")}, 0, 0});
  chat.expectChat<wire::chat::Subscribed>();
  chat.send(wire::chat::Publish{3, ann->status("room"), "You : I give up"});
  ann->ok("match await chatReceived=1 20");
  EXPECT_EQ(ann->ok("match status")["chat"], "\n\nbob : You : I give up");
  EXPECT_EQ(ann->status("phase"), "Match") << "ann's own connection is untouched";
}

}  // namespace
}  // namespace ludo::e2e
