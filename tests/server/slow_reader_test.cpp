// A member that stops reading is thrown out and its room told at once, however
// it stopped (its queue overflowed, a write stayed blocked while it went on
// sending, what it was sent went unread for the idle limit while the socket
// still took it, the process's send memory ran out); and a room at its
// limits can always be sent to a newcomer.

#include <gtest/gtest.h>

#include "tests/server/support/ServerProcess.hpp"
#include "tests/server/support/WireClient.hpp"

using namespace ludo;
using namespace ludo::testing;
using namespace ludo::wire::rooms;
using wire::ErrorCode;

namespace {

constexpr wire::ActorNumber kFirstActor = 1;
constexpr std::uint32_t kDice = kFirstActor * wire::kObjectIdsPerActor + 1;

// A string value of about `bytes`, to fill queues and rooms quickly.
wire::Value filler(std::size_t bytes) { return wire::Value(std::string(bytes, 'x')); }

}  // namespace

TEST(SlowReader, IsTakenOutOfItsRoomAtOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::size_t bytes = 15000;          // of each message sent to the victim
    std::chrono::milliseconds every{};  // between them
  };
  // Every case lets a client send far more than the queue, and keeps the idle
  // limit out of the way unless the case is about it.
  const Case cases[] = {
      {"its queue overflowed", {"--idle-timeout-ms", "30000"}},
      {"a write stayed blocked for the idle limit",
       {"--idle-timeout-ms", "1000", "--max-queued-bytes", "268435456", "--max-total-queued-bytes",
        "1073741824"}},
      {"the process's send memory ran out",
       {"--idle-timeout-ms", "30000", "--max-queued-bytes", "268435456", "--max-total-queued-bytes",
        "2097152"}},
      // A trickle the socket's buffers take for a long while: what it was sent went unread.
      {"it read nothing of a slow stream for the idle limit", {"--idle-timeout-ms", "1000"}, 8000, 100ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{"--rate", "100000", "--burst", "100000"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ServerProcess server{args};
    WireClient sender, victim;
    ASSERT_TRUE(sender.connect(server.roomsPort()));
    ASSERT_TRUE(victim.connect(server.roomsPort()));
    sender.helloRooms("Guest1");
    victim.helloRooms("Guest2");
    sender.send(JoinOrCreateRoom{2, "1234", {true, true, 2, {}}, {}});
    ASSERT_EQ(sender.expectRooms<JoinedRoom>().room.localActor, kFirstActor);
    sender.send(Instantiate{3, kDice, "dice", 0, {}, {}});
    sender.expectRooms<wire::Ack>();
    victim.send(JoinOrCreateRoom{2, "1234", {true, true, 2, {}}, {}});
    const wire::ActorNumber victimActor = victim.expectRooms<JoinedRoom>().room.localActor;
    sender.expectRooms<PlayerEntered>();

    // The victim reads nothing from here on but keeps sending.
    std::optional<PlayerLeft> left;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (int i = 0; !left && std::chrono::steady_clock::now() < deadline; ++i) {
      if (i < 3000)
        sender.send(RemoteCall{4, kDice, "DiceAnimationStart", wire::RpcTarget::Others, {filler(c.bytes)}});
      if (i % 10 == 0 || c.every > 0ms)
        victim.sendWithoutReading(RemoteCall{5, kDice, "Tick", wire::RpcTarget::Others, {i}});
      while (auto m = sender.nextRooms(i < 3000 ? c.every : 20ms)) {
        if (auto* p = std::get_if<PlayerLeft>(&*m)) left = *p;
        if (left) break;
      }
    }
    ASSERT_TRUE(left) << "the victim was never taken out of its room";
    EXPECT_EQ(left->actor, victimActor);
    EXPECT_EQ(left->reason, wire::LeaveReason::TimedOut);
    // Its seat is free again.
    WireClient newcomer;
    ASSERT_TRUE(newcomer.connect(server.roomsPort()));
    newcomer.helloRooms("Guest3");
    newcomer.send(JoinRoom{6, "1234", {}});
    EXPECT_EQ(newcomer.expectRooms<JoinedRoom>().reqId, 6u);
  }
}

TEST(FullRoom, IsSentWholeToANewcomer) {
  ServerProcess server;  // the default limits
  WireClient owner;
  ASSERT_TRUE(owner.connect(server.roomsPort()));
  owner.helloRooms("Guest1");
  owner.send(JoinOrCreateRoom{2, "1234", {true, true, 4, {}}, {}});
  ASSERT_EQ(owner.expectRooms<JoinedRoom>().room.localActor, kFirstActor);

  // Objects of ~15 KB, each streaming ~15 KB, until the room refuses more.
  std::size_t objects = 0;
  std::size_t streams = 0;
  std::optional<wire::Error> refusal;
  for (std::uint32_t n = 1; n < wire::kObjectIdsPerActor && !refusal; ++n) {
    const std::uint32_t id = kFirstActor * wire::kObjectIdsPerActor + n;
    owner.send(Instantiate{n, id, "token", 0, {}, {filler(15000)}});
    owner.send(StreamState{n, id, {filler(15000)}});
    owner.send(SetNickName{n, "Guest1"});  // answered after both, so a silent stream was stored
    for (bool answered = false; !answered;) {
      auto m = owner.nextRooms();
      ASSERT_TRUE(m);
      if (auto* e = std::get_if<wire::Error>(&*m)) refusal = *e;
      if (auto* ack = std::get_if<wire::Ack>(&*m)) {
        if (ack->requestOp == static_cast<std::uint8_t>(wire::Op::Instantiate)) ++objects;
        if (ack->requestOp == static_cast<std::uint8_t>(wire::Op::SetNickName)) answered = true;
      }
    }
    if (!refusal) ++streams;
  }
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->code, ErrorCode::LimitExceeded) << refusal->message;
  EXPECT_GT(objects, 10u);

  WireClient newcomer;
  ASSERT_TRUE(newcomer.connect(server.roomsPort()));
  newcomer.helloRooms("Guest2");
  newcomer.send(JoinRoom{3, "1234", {}});
  newcomer.expectRooms<JoinedRoom>();
  std::size_t created = 0;
  std::size_t streamed = 0;
  while (created < objects || streamed < streams) {
    auto m = newcomer.nextRooms();
    ASSERT_TRUE(m) << "got " << created << " objects and " << streamed << " streams";
    if (std::holds_alternative<ObjectCreated>(*m)) ++created;
    if (std::holds_alternative<StreamStateReceived>(*m)) ++streamed;
  }
  newcomer.send(SetNickName{4, "Guest2"});
  EXPECT_EQ(newcomer.expectRooms<wire::Ack>().reqId, 4u);
  EXPECT_FALSE(newcomer.closed());
}
