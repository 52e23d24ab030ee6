// The server process itself: it starts on free ports, welcomes clients and
// ends cleanly on SIGINT and SIGTERM, telling connected clients it is going.

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>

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

TEST(ServerSettings, ARoomThatCannotFitTheQueueIsRefusedAtStart) {
  const std::string command = std::string(LUDO_SERVER_BINARY) +
                              " --rooms-port 0 --chat-port 0 --max-queued-bytes 100000 >/dev/null 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}
