// The server process itself: it starts on free ports, welcomes clients and
// ends cleanly on SIGINT and SIGTERM, telling connected clients it is going;
// with --drain-seconds, SIGTERM first lets the rooms running end.

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "tests/server/support/ServerProcess.hpp"
#include "tests/server/support/WireClient.hpp"

using namespace ludo;
using namespace ludo::testing;

TEST(ServerLifecycle, WelcomesOnBothServices) {
  ServerProcess server;
  ASSERT_TRUE(server.started());
  WireClient rooms;
  ASSERT_TRUE(rooms.connect(server.roomsPort()));
  const std::string issued = rooms.helloRooms("Guest42");
  EXPECT_EQ(issued.rfind("u-", 0), 0u) << issued;
  WireClient chat;
  ASSERT_TRUE(chat.connect(server.chatPort()));
  EXPECT_EQ(chat.helloChat(rooms.credential()), issued);
}

// The parameter is the number of the signal to send. The fixture holds nothing, so the test body
// starts a server of its own for each signal.
class ServerShutdown : public ::testing::TestWithParam<int> {};

TEST_P(ServerShutdown, ClosesConnectionsAndExitsCleanly) {
  ServerProcess server;
  ASSERT_TRUE(server.started());
  WireClient rooms;
  ASSERT_TRUE(rooms.connect(server.roomsPort()));
  rooms.helloRooms("Guest42");
  WireClient chat;
  ASSERT_TRUE(chat.connect(server.chatPort()));
  chat.helloChat(rooms.credential());

  kill(server.pid(), GetParam());
  EXPECT_TRUE(rooms.waitClosed());
  EXPECT_EQ(rooms.closeCode(), 1001);  // going away
  EXPECT_TRUE(chat.waitClosed());
  EXPECT_EQ(server.stop(0), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerShutdown, ::testing::Values(SIGINT, SIGTERM));

TEST(ServerShutdownTime, ClientsThatNeverAnswerDoNotHoldItPastTwoSeconds) {
  ServerProcess server;
  ASSERT_TRUE(server.started());
  // Connected, in a room, and never read again: they answer no close frame.
  WireClient a, b;
  ASSERT_TRUE(a.connect(server.roomsPort()));
  ASSERT_TRUE(b.connect(server.chatPort()));
  a.helloRooms("Guest1");
  a.send(wire::rooms::JoinOrCreateRoom{2, "1234", {true, true, 2, {}}, {}});
  a.expectRooms<wire::rooms::JoinedRoom>();
  b.helloChat(a.credential());
  EXPECT_EQ(server.stop(SIGTERM, std::chrono::milliseconds(2000)), 0);
}

namespace {

// Two members in one room, and a third client in a lobby.
struct DrainScene {
  explicit DrainScene(const ServerProcess& server) {
    for (WireClient* c : {&a, &b, &lobby}) EXPECT_TRUE(c->connect(server.roomsPort()));
    a.helloRooms("Guest1");
    b.helloRooms("Guest2");
    lobby.helloRooms("Guest3");
    for (WireClient* c : {&a, &b}) {
      c->send(wire::rooms::JoinOrCreateRoom{2, "4821", {true, true, 2, {}}, {}});
      c->expectRooms<wire::rooms::JoinedRoom>();
    }
    lobby.send(wire::rooms::JoinLobby{2, "kkkk", wire::LobbyType::Default});
    lobby.expectRooms<wire::rooms::JoinedLobby>();
  }
  // A round trip in the room: a's change reaches b.
  bool roundTrip(std::int64_t turn) {
    a.send(wire::rooms::SetRoomProperties{3, {{"turn", wire::Value(turn)}}, {}});
    return b.expectRooms<wire::rooms::PropertiesChanged>().changed.at("turn") == wire::Value(turn);
  }
  WireClient a, b, lobby;
};

// True once connecting is refused (each rooms thread stops its listening on its own turn).
bool refusesConnections(std::uint16_t port) {
  for (int attempt = 0; attempt < 40; ++attempt) {
    WireClient late;
    if (!late.connect(port, std::chrono::milliseconds(500))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

TEST(ServerDrain, RunningRoomsGoOnNothingNewIsTakenAndTheLastRoomToCloseEndsIt) {
  ServerProcess server{{"--drain-seconds", "30", "--threads", "4"}};
  DrainScene scene(server);
  ASSERT_TRUE(scene.roundTrip(1));

  kill(server.pid(), SIGTERM);
  // A client in no room goes at once (to another node, behind a balancer); no one new comes in.
  EXPECT_TRUE(scene.lobby.waitClosed());
  EXPECT_EQ(scene.lobby.closeCode(), 1001);
  EXPECT_TRUE(refusesConnections(server.roomsPort()));
  // The room goes on; a member that leaves it is let go too.
  EXPECT_TRUE(scene.roundTrip(2));
  scene.a.send(wire::rooms::LeaveRoom{4, false});
  scene.a.expectRooms<wire::rooms::LeftRoom>();
  EXPECT_TRUE(scene.a.waitClosed());
  EXPECT_EQ(scene.a.closeCode(), 1001);
  // The last room closing ends the drain, long before its 30 s.
  scene.b.send(wire::rooms::LeaveRoom{4, false});
  scene.b.expectRooms<wire::rooms::LeftRoom>();
  EXPECT_EQ(server.stop(0, std::chrono::seconds(3)), 0);
  EXPECT_TRUE(scene.b.closed() || scene.b.waitClosed());
}

TEST(ServerDrain, RoomsStillRunningWhenItsTimeIsUpAreClosed) {
  ServerProcess server{{"--drain-seconds", "1"}};
  DrainScene scene(server);
  kill(server.pid(), SIGTERM);
  EXPECT_TRUE(scene.roundTrip(1));
  EXPECT_TRUE(scene.a.waitClosed(std::chrono::seconds(4)));
  EXPECT_EQ(scene.a.closeCode(), 1001);
  EXPECT_EQ(server.stop(0, std::chrono::seconds(3)), 0);
}

TEST(ServerSettings, ARoomThatCannotFitTheQueueIsRefusedAtStart) {
  // Run through the shell and not with ServerProcess, which reports a failure when the server ends
  // before its ready line.
  const std::string command = std::string(LUDO_SERVER_BINARY) +
                              " --rooms-port 0 --chat-port 0 --max-queued-bytes 100000 >/dev/null 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // The exact code matters: a shell that cannot find the binary exits with 127, which must not
  // pass for a refusal.
  EXPECT_EQ(WEXITSTATUS(status), 2);
}
