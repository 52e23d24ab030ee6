// Real games meeting through the real server by the menu's taps.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "tests/e2e/GameProcess.hpp"

namespace ludo::e2e {
namespace {

const std::string kCreated = std::string(kOnlinePanel) + "/CreatedSuccessPanel";
const std::string kJoined = std::string(kOnlinePanel) + "/JoinedSuccessPanel";

TEST_F(OnlineGames, TwoGamesMeetByCodeAndBothLoadTheMatch) {
  auto [creator, joiner] = meetInRoom();
  EXPECT_TRUE(creator->active(kCreated));
  EXPECT_FALSE(creator->active(kOnlinePanel + std::string("/Panel")));
  EXPECT_TRUE(joiner->active(kJoined));
  std::string code = creator->status("room");
  EXPECT_EQ(creator->text(kCreated + "/RoomCode"), code);
  EXPECT_EQ(joiner->text(kJoined + "/RoomCode"), code);
  EXPECT_EQ(creator->text(kCreated + "/PlayerCount"), "Players in your game = 2");
  EXPECT_EQ(joiner->text(kJoined + "/PlayerCount"), "Players in your game = 2");
  EXPECT_EQ(creator->status("seat"), 1);
  EXPECT_EQ(joiner->status("seat"), 3);
  EXPECT_EQ(joiner->ok("online get seat"), 3) << "the shared online state knows it too";

  // a console that waits between lines longer than the service's idle limit (4 s) stays in
  std::this_thread::sleep_for(6s);
  for (GameProcess* g : {creator, joiner}) g->ok("room await phase=Waiting players=2 1");

  creator->ok("tap \"" + kCreated + "/Start\"");
  for (GameProcess* g : {creator, joiner}) g->ok("room await phase=Match scene=1 match=1");
  for (GameProcess* g : {creator, joiner}) g->ok("match await started=true 20");
  // the server seats both and gives Blue the first roll; it alone writes whose turn it is
  for (GameProcess* g : {creator, joiner}) {
    EXPECT_EQ(g->ok("match status")["turn"], 1) << g->name();
    EXPECT_EQ(g->ok("room property Player"), 1) << g->name();
  }

  // a match under way takes nobody else in
  GameProcess& late = game("dan", 44);
  openOnlinePanel(late);
  late.ok("type \"" + std::string(kOnlinePanel) + "/Panel/room_code\" " + code);
  late.ok("tap \"" + std::string(kOnlinePanel) + "/Panel/Join\"");
  late.ok("room await \"notice=Room " + code + " is closed: its match has started\" phase=Lobby");
}

// The count line counts everyone in the room, the one reading it too.
TEST_F(OnlineGames, ThePlayersCountIsEveryoneInTheRoom) {
  GameProcess& creator = game("ann", 11);
  GameProcess& joiner = game("bob", 22);
  openOnlinePanel(creator);
  openOnlinePanel(joiner);
  const std::string code = creator.text(std::string(kOnlinePanel) + "/Panel/Code");
  creator.ok("tap \"" + std::string(kOnlinePanel) + "/Panel/Create\"");
  creator.ok("room await phase=Waiting room=" + code);
  creator.ok("frames 2");
  EXPECT_EQ(creator.text(kCreated + "/PlayerCount"), "Players in your game = 1") << "alone after creating";
  joiner.ok("type \"" + std::string(kOnlinePanel) + "/Panel/room_code\" " + code);
  joiner.ok("tap \"" + std::string(kOnlinePanel) + "/Panel/Join\"");
  joiner.ok("room await phase=Waiting players=2");
  creator.ok("room await players=2");
  for (GameProcess* g : {&creator, &joiner}) g->ok("frames 2");
  EXPECT_EQ(creator.text(kCreated + "/PlayerCount"), "Players in your game = 2");
  EXPECT_EQ(joiner.text(kJoined + "/PlayerCount"), "Players in your game = 2");
  joiner.ok("tap \"" + kJoined + "/Leave\"");
  creator.ok("room await players=1");
  creator.ok("frames 2");
  EXPECT_EQ(creator.text(kCreated + "/PlayerCount"), "Players in your game = 1") << "the friend has gone";
}

TEST_F(OnlineGames, BadCodesAndAFullRoomGetClearMessagesAndNoSeat) {
  auto [creator, joiner] = meetInRoom();
  std::string code = creator->status("room");
  GameProcess& third = game("cid", 33);
  openOnlinePanel(third);
  struct Case {
    std::string typed;
    std::string message;
  };
  for (const Case& c : {Case{"", "Type your friend's room code"}, Case{"12a4", "A room code is four digits"},
                        Case{code, "Room " + code + " is full"}}) {
    third.ok("type \"" + std::string(kOnlinePanel) + "/Panel/room_code\" \"" + c.typed + "\"");
    third.ok("tap \"" + std::string(kOnlinePanel) + "/Panel/Join\"");
    third.ok("room await \"notice=" + c.message + "\" phase=Lobby seat=0");
    EXPECT_EQ(third.text("Canvas/MessageBox/Message"), c.message) << "the menu's message line";
    EXPECT_TRUE(third.active(kOnlinePanel + std::string("/Panel"))) << "the create panel stays up";
  }
  EXPECT_EQ(creator->status("players"), 2);
}

}  // namespace
}  // namespace ludo::e2e

namespace ludo::e2e {
namespace {

// Both games of a room in the match: the creator has pressed Start.
void startMatch(GameProcess& creator, GameProcess& joiner, int matchNumber) {
  creator.ok("tap \"" + kCreated + "/Start\"");
  for (GameProcess* g : {&creator, &joiner})
    g->ok("room await phase=Match scene=1 match=" + std::to_string(matchNumber));
}

// The match's own way out: the back button, then "Leave" on the question.
void leaveByTaps(GameProcess& g) {
  if (g.active("OnlineResult")) {  // a decided match shows its result, whose button leads home
    g.ok("tap OnlineResult/Home");
    return;
  }
  g.ok("pref set rate 1");  // the rating invitation would come first otherwise
  g.ok("tap Canvas/BackButton");
  g.ok("tap Canvas/BackPanel/Yes");
}

TEST_F(OnlineGames, TheOtherLeavingMidMatchLosesAndTheOneLeftWinsAfterTheGrace) {
  auto [creator, joiner] = meetInRoom({"--online-grace", "1"});
  startMatch(*creator, *joiner, 1);
  leaveByTaps(*joiner);
  joiner->ok("room await scene=0 phase=Lobby outcome=Quit");
  creator->ok("room await \"notice=Opponent left: waiting 1 s\" outcome=Undecided");
  creator->ok("room await outcome=Won \"notice=Opponent left: you win\"");
  creator->ok("match await decided=true 10");
  EXPECT_EQ(creator->text("OnlineResult/Outcome"), "You win!\nYour opponent left the match");
  creator->ok("wait 3");
  joiner->ok("wait 3");
  EXPECT_EQ(creator->prefInt("coin"), 1100) << "the win, paid once";
  EXPECT_EQ(joiner->prefInt("coin"), 900) << "the quit penalty, paid once";
}

TEST_F(OnlineGames, ASecondMatchInTheSameGamesStartsClean) {
  auto [creator, joiner] = meetInRoom({"--online-grace", "0.5"});
  startMatch(*creator, *joiner, 1);
  leaveByTaps(*joiner);
  joiner->ok("room await scene=0 phase=Lobby");
  creator->ok("room await outcome=Won");
  leaveByTaps(*creator);  // a decided match is left for free
  for (GameProcess* g : {creator, joiner}) {
    g->ok("room await scene=0 phase=Lobby objects=0");
    g->ok("frames 2");
    // back from a match the menu may offer another game first
    if (g->active("Canvas/GameAd/Panel")) g->ok("tap Canvas/GameAd/Panel/Close");
    g->ok("tap Canvas/MainMenu/Modes/OnlineMode");  // in the lobby: the panel opens at once
    EXPECT_TRUE(g->active(kOnlinePanel + std::string("/Panel"))) << g->name();
  }
  std::string code = creator->text(std::string(kOnlinePanel) + "/Panel/Code");
  creator->ok("tap \"" + std::string(kOnlinePanel) + "/Panel/Create\"");
  creator->ok("room await phase=Waiting room=" + code);
  joiner->ok("type \"" + std::string(kOnlinePanel) + "/Panel/room_code\" " + code);
  joiner->ok("tap \"" + std::string(kOnlinePanel) + "/Panel/Join\"");
  creator->ok("room await players=2 otherUserId=bob");
  joiner->ok("room await phase=Waiting seat=3 room=" + code);
  EXPECT_EQ(joiner->prefInt("LastPlayedCode"), std::stoi(code)) << "the friend's code is kept for next time";
  startMatch(*creator, *joiner, 2);
  for (GameProcess* g : {creator, joiner}) {
    EXPECT_EQ(g->status("outcome"), "Undecided") << g->name();
    g->ok("match await started=true 20");
    // the server holds the match: nothing is left in the room from the first one
    EXPECT_EQ(g->status("objects"), 0) << g->name();
  }
  EXPECT_EQ(creator->prefInt("coin"), 1100);
  EXPECT_EQ(joiner->prefInt("coin"), 900);
}

// A free loopback port P with P + 1 free as well (a node whose chat is on PORT + 1), and a
// port that refuses (taken and let go at once); 0 when none was found.
std::uint16_t freeLoopbackPort(bool withNext = false) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    int a = ::socket(AF_INET, SOCK_STREAM, 0), b = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    bool ok = ::bind(a, reinterpret_cast<sockaddr*>(&addr), size) == 0 &&
              ::getsockname(a, reinterpret_cast<sockaddr*>(&addr), &size) == 0;
    const std::uint16_t port = ntohs(addr.sin_port);
    addr.sin_port = htons(static_cast<std::uint16_t>(port + 1));
    if (withNext) ok = ok && port < 65535 && ::bind(b, reinterpret_cast<sockaddr*>(&addr), size) == 0;
    ::close(a);
    ::close(b);
    if (ok) return port;
  }
  return 0;
}

// --server A,B: A is down, so the game gets in through B, and its chat goes to B's PORT + 1.
TEST(ServerList, TheGameGetsInThroughTheNextNodeWhenOneIsDownAndChatsBesideIt) {
  const std::uint16_t rooms = freeLoopbackPort(true), dead = freeLoopbackPort();
  ASSERT_NE(rooms, 0);
  ludo::testing::ServerProcess live(
      {"--rooms-port", std::to_string(rooms), "--chat-port", std::to_string(rooms + 1)});
  ASSERT_TRUE(live.started());
  GameProcess g("ann", 11,
                {"--server", "127.0.0.1:" + std::to_string(dead) + ",127.0.0.1:" + std::to_string(rooms)});
  g.openMainMenu("ann", 1000);
  g.ok("tap Canvas/MainMenu/Modes/OnlineMode");
  g.ok("room await phase=Lobby");
  g.ok("tap \"" + std::string(kOnlinePanel) + "/Panel/Create\"");
  g.ok("room await phase=Waiting");
  json said = g.send("room chat hello");
  for (int i = 0; i < 50 && !said.value("ok", false); ++i) {
    g.ok("room run 0.1");
    said = g.send("room chat hello");
  }
  EXPECT_TRUE(said.value("ok", false)) << "no chat beside the node reached: " << said.dump() << "\n"
                                       << g.log();
}

TEST(ServerList, NoNodeAnsweringGetsAMessageNamingThemAll) {
  const std::uint16_t a = freeLoopbackPort(), b = freeLoopbackPort();
  const std::string first = "127.0.0.1:" + std::to_string(a), second = "127.0.0.1:" + std::to_string(b);
  GameProcess g("ann", 11, {"--server", first + "," + second});
  g.openMainMenu("ann", 1000);
  g.ok("tap Canvas/MainMenu/Modes/OnlineMode");
  const std::string message = "Cannot reach the game server at " + first + " (chat port " +
                              std::to_string(a + 1) + ") or " + second + " (chat port " +
                              std::to_string(b + 1) + ")";
  g.ok("room await phase=Offline \"notice=" + message + "\"");
  EXPECT_FALSE(g.active(kOnlinePanel));
}

}  // namespace
}  // namespace ludo::e2e
