// A member whose connection dies is taken out of its room, and the others
// are told: at once when the socket breaks, within the idle limit (5 s at
// most by default) when the client just stops answering.

#include <gtest/gtest.h>

#include "tests/server/support/ServerProcess.hpp"
#include "tests/server/support/WireClient.hpp"

using namespace ludo;
using namespace ludo::testing;
using namespace ludo::wire::rooms;

namespace {

struct Pair {
  WireClient observer;
  WireClient victim;
  wire::ActorNumber victimActor = 0;
};

void enterTogether(ServerProcess& server, Pair& pair) {
  ASSERT_TRUE(pair.observer.connect(server.roomsPort()));
  ASSERT_TRUE(pair.victim.connect(server.roomsPort()));
  pair.observer.helloRooms("Guest1");
  pair.victim.helloRooms("Guest2");
  pair.observer.send(JoinOrCreateRoom{1, "1234", {true, true, 2, {}}, {}});
  pair.observer.expectRooms<JoinedRoom>();
  pair.victim.send(JoinOrCreateRoom{1, "1234", {true, true, 2, {}}, {}});
  pair.victimActor = pair.victim.expectRooms<JoinedRoom>().room.localActor;
  pair.observer.expectRooms<PlayerEntered>();
}

}  // namespace

TEST(Liveness, BrokenSocketIsNoticedAtOnce) {
  ServerProcess server;
  Pair pair;
  enterTogether(server, pair);
  pair.victim.abort();
  PlayerLeft left = pair.observer.expectRooms<PlayerLeft>(2s);
  EXPECT_EQ(left.actor, pair.victimActor);
  EXPECT_EQ(left.reason, wire::LeaveReason::Disconnected);
}

TEST(Liveness, SilentClientTimesOut) {
  ServerProcess server{{"--idle-timeout-ms", "600"}};
  Pair pair;
  enterTogether(server, pair);
  // The victim is no longer read from, so it answers no pings.
  PlayerLeft left = pair.observer.expectRooms<PlayerLeft>(3s);
  EXPECT_EQ(left.actor, pair.victimActor);
  EXPECT_EQ(left.reason, wire::LeaveReason::TimedOut);
}

TEST(Liveness, DefaultSettingsNoticeWithinFiveSeconds) {
  ServerProcess server;
  Pair pair;
  enterTogether(server, pair);
  PlayerLeft left = pair.observer.expectRooms<PlayerLeft>(5s);
  EXPECT_EQ(left.actor, pair.victimActor);
  EXPECT_EQ(left.reason, wire::LeaveReason::TimedOut);
}
