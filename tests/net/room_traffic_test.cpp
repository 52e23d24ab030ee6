// What passes between the members of a room: properties, remote calls and
// state streams, in each sender's order; check-and-swap; what a member
// entering late is given; and members that die.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <numeric>

#include <gtest/gtest.h>

#include "tests/net/NetHarness.hpp"

// Runs rooms clients against a live server and checks what one member sees of another's actions.
// Requests are made directly on the clients, and pumpUntil then waits until a log, a callback or
// the client's own state shows the outcome, so an order of events is judged from the receiver's
// log. The check-and-swap tests build on this with several writers of one property. For the tests
// of dying members the second client lives in a child process, spawned with this environment,
// because only a separate process can be killed or stopped without touching the observer.
extern char** environ;

using namespace ludo;
using namespace ludo::testing;
using net::RpcTarget;

namespace {

using RoomTraffic = NetHarness;

}  // namespace

// A sends a run of mixed traffic and finishes with Player=1, which serves as the end mark: once B
// has logged it, whatever A sent earlier must already be in B's log if order is kept.
TEST_F(RoomTraffic, PropertiesCallsAndStreamsArriveInOrder) {
  RoomsPeer& a = inRoom("Guest1", "1234", 2, {{"Player", 1}, {"TotalPlayerIndex", 0}});
  RoomsPeer& b = inRoom("Guest2", "1234");
  net::NetObject dice = a.client.instantiate("dice", {1.5f, -2.0f, 0, 0});
  ASSERT_TRUE(dice.valid());
  EXPECT_TRUE(dice.isMine());
  ASSERT_TRUE(pumpUntil([&] { return b.log.created.size() == 1; }));
  net::NetObject copy = b.log.created.front();
  EXPECT_FALSE(copy.isMine());
  EXPECT_EQ(copy.owner(), a.client.localActor());
  EXPECT_EQ(copy.pose().x, 1.5f);

  // The sender runs a call to All at once, before anyone else.
  std::vector<std::string> ranOnA;
  // A method with a handler goes to that handler and not to the listener's log. That is why
  // DiceAnimationStart is missing from the expected events below and is checked through ranOnA and
  // seenOnB.
  dice.onRemoteCall("DiceAnimationStart", [&](const net::RemoteCall& call) {
    ranOnA.push_back("DiceAnimationStart " + wire::describe(call.args.at(0)) + (call.local ? " local" : ""));
  });
  std::vector<std::string> seenOnB;
  copy.onRemoteCall("DiceAnimationStart", [&](const net::RemoteCall& call) {
    seenOnB.push_back("DiceAnimationStart " + wire::describe(call.args.at(0)));
  });
  // The whole list is compared later, so the entries from connecting, joining and creating the
  // dice have to go first.
  b.log.events.clear();
  a.client.setRoomProperties({{"Player", 3}});
  dice.call("DiceAnimationStart", RpcTarget::All, 6);
  // Nothing has been pumped since the call, so this passes only if A's handler ran inside call()
  // itself.
  EXPECT_EQ(ranOnA, std::vector<std::string>{"DiceAnimationStart 6 local"});
  dice.call("RunAnim", RpcTarget::Others);
  // One argument of each kind, with a nested list, so that the logged text shows they all arrive
  // with value and order intact. 0.25 is exact in binary and prints without rounding.
  dice.call("MoveNotIsMineToken", RpcTarget::Others, 5, "Blue_1", true, 0.25, net::ValueList{1, 2});
  a.client.setRoomProperties({{"Player", 1}});
  ASSERT_TRUE(
      pumpUntil([&] { return b.log.has("properties Player=1") && a.log.has("properties Player=1"); }));

  // B saw A's traffic in A's order; only the changed key was sent.
  std::vector<std::string> expected{"properties Player=3", "call:RunAnim",
                                    "call:MoveNotIsMineToken 5 \"Blue_1\" true 0.25 [1, 2]",
                                    "properties Player=1"};
  EXPECT_EQ(b.log.events, expected);
  EXPECT_EQ(seenOnB, std::vector<std::string>{"DiceAnimationStart 6"});
  // B got this key with the room when it joined; the two changes of Player left it alone.
  EXPECT_EQ(b.client.currentRoom()->property("TotalPlayerIndex")->asInt(), 0);
  EXPECT_EQ(a.client.currentRoom()->property("Player")->asInt(), 1);
  // A never hears its own calls back.
  EXPECT_TRUE(a.log.calls.empty());

  // Calls go the other way too: any member may address any object.
  copy.call("UpDiceE", RpcTarget::All);
  // A has no handler for UpDiceE, so the call turns up in its log. B is the caller here although A
  // owns the dice.
  ASSERT_TRUE(pumpUntil([&] { return !a.log.calls.empty(); }));
  EXPECT_EQ(a.log.calls, std::vector<std::string>{"UpDiceE"});

  // A state stream from the owner, read on the others in order.
  int counter = 0;
  dice.setStreamRate(100);
  // The writer reads counter at the moment of sending, so the test changes what is streamed just
  // by assigning to it.
  dice.setStreamWriter([&] { return net::ValueList{"Blue_1", counter}; });
  std::vector<std::int64_t> read;
  copy.setStreamReader([&](const net::ValueList& values, net::ActorNumber sender) {
    EXPECT_EQ(values.at(0).asString(), "Blue_1");
    EXPECT_EQ(sender, a.client.localActor());
    read.push_back(values.at(1).asInt());
  });
  // The initial 0 must be read before counter changes, or it could be overwritten unsent and the
  // final list would lack it.
  ASSERT_TRUE(pumpUntil([&] { return read.size() == 1; }));
  for (int i = 1; i <= 5; ++i) {
    counter = i;
    // Waiting for each value in turn keeps any from being skipped. With i = 1 the reader must hold
    // two entries, 0 and 1; with i = 5 it holds six.
    ASSERT_TRUE(pumpUntil([&] { return read.size() == static_cast<std::size_t>(i + 1); }));
  }
  // Unchanged values are not sent again.
  pumpFor(100ms);
  EXPECT_EQ(read, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
}

// Three guarded writes against one property: a wrong expectation is refused, a right one applied,
// and an expectation of nil refused because the key is set by then.
TEST_F(RoomTraffic, CheckAndSwap) {
  RoomsPeer& a = inRoom("Guest1", "1234", 2, {{"TotalPlayerIndex", 0}});
  std::optional<bool> outcome;
  // The room holds 0 and the write expects 1, so it is refused and the 5 is not stored.
  a.client.setRoomProperties({{"TotalPlayerIndex", 5}}, {{"TotalPlayerIndex", 1}},
                             [&](bool ok) { outcome = ok; });
  ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
  EXPECT_FALSE(*outcome);
  EXPECT_EQ(a.client.currentRoom()->property("TotalPlayerIndex")->asInt(), 0);

  // The optional still holds the first answer; without the reset the next wait would end at once
  // on that old result.
  outcome.reset();
  a.client.setRoomProperties({{"TotalPlayerIndex", 1}}, {{"TotalPlayerIndex", 0}},
                             [&](bool ok) { outcome = ok; });
  ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
  EXPECT_TRUE(*outcome);
  // Read without further pumping: by the time the callback reports true, the client's own copy
  // already shows the new value.
  EXPECT_EQ(a.client.currentRoom()->property("TotalPlayerIndex")->asInt(), 1);

  // Expecting nil means "not set"; without a callback a refusal is an error.
  a.client.setRoomProperties({{"Let's Play", true}}, {{"TotalPlayerIndex", nullptr}});
  ASSERT_TRUE(pumpUntil([&] { return !a.log.errors.empty(); }));
  EXPECT_EQ(a.log.errors.front().code, net::ErrorCode::ExpectedValuesDiffer);
  // A key that was not set reads as a null pointer, which shows the refused write left nothing
  // behind.
  EXPECT_EQ(a.client.currentRoom()->property("Let's Play"), nullptr);
}

// Eight clients add one to the same property five times each. If no increment is lost the property
// ends at 8 * 5 = 40.
TEST_F(RoomTraffic, RaceOfIncrementsLosesNone) {
  constexpr int kClients = 8;
  constexpr int kIncrements = 5;
  std::vector<RoomsPeer*> peers;
  for (int i = 0; i < kClients; ++i)
    peers.push_back(&inRoom("Guest" + std::to_string(i), "1234", kClients, {{"TotalPlayerIndex", 0}}));
  ASSERT_TRUE(pumpUntil([&] { return peers.front()->client.currentRoom()->playerCount() == kClients; }));

  // Read, add one, write with the read value expected; on refusal read again.
  std::vector<int> done(kClients, 0);
  std::vector<int> retries(kClients, 0);
  // A std::function, so that the lambda can call itself from its own callback. It is captured by
  // reference and has to outlive the last answer.
  std::function<void(int)> increment = [&](int i) {
    net::RoomsClient& c = peers[static_cast<std::size_t>(i)]->client;
    std::int64_t now = c.currentRoom()->property("TotalPlayerIndex")->asInt();
    // If two clients read 7, both write 8 expecting 7; one is applied, the other is refused, reads
    // again and tries for 9. The index i is captured by value because the callback runs after this
    // call has returned.
    c.setRoomProperties({{"TotalPlayerIndex", now + 1}}, {{"TotalPlayerIndex", now}}, [&, i](bool applied) {
      if (!applied)
        ++retries[static_cast<std::size_t>(i)];
      else if (++done[static_cast<std::size_t>(i)] == kIncrements)
        return;
      // Reached after a refusal and after an applied write that was not the fifth. A refusal does
      // not raise done, so it costs a retry but no increment.
      increment(i);
    });
  };
  // All eight start before anything is pumped, so all expect 0 and at most one first write can
  // succeed. That gives the retries counted at the end.
  for (int i = 0; i < kClients; ++i) increment(i);
  ASSERT_TRUE(pumpUntil(
      [&] { return std::all_of(done.begin(), done.end(), [](int d) { return d == kIncrements; }); }, 20s));
  // The done counts tell only that the writers had their answers. Another client's copy may lag
  // behind, so wait until all show 40.
  ASSERT_TRUE(pumpUntil([&] {
    return std::all_of(peers.begin(), peers.end(), [](RoomsPeer* p) {
      return p->client.currentRoom()->property("TotalPlayerIndex")->asInt() == kClients * kIncrements;
    });
  }));
  // The race was real: some writes were refused and retried.
  EXPECT_GT(std::accumulate(retries.begin(), retries.end(), 0), 0);
}

// A sets up a level, a dice that streams and four tokens before B exists; B must then receive all
// of it on entering, and lose the objects when A leaves.
TEST_F(RoomTraffic, LateMemberGetsTheSceneTheObjectsAndTheirState) {
  RoomsPeer& a = inRoom("Guest1", "1234");
  ASSERT_TRUE(a.client.loadLevel(1));
  ASSERT_TRUE(pumpUntil([&] { return a.log.has("level:1"); }));

  net::NetObject dice = a.client.instantiate("Dice");
  // Copied while the handle is valid, for the destroyed event checked after A has left.
  const std::uint32_t diceId = dice.id();
  dice.setStreamWriter([] { return net::ValueList{"Blue_1"}; });
  std::vector<net::NetObject> tokens;
  for (int i = 1; i <= 4; ++i)
    tokens.push_back(a.client.instantiate("BlueToken" + std::to_string(i), {float(i), 0, 0, 0}));
  pumpFor(50ms);  // lets the dice stream once

  RoomsPeer& b = inRoom("Guest2", "1234");
  std::vector<std::string> readOnB;
  ASSERT_TRUE(pumpUntil([&] { return b.log.created.size() == 5; }));
  // The exact list fixes the order: the level comes before the objects that belong in it, and the
  // objects come in the order A created them.
  EXPECT_EQ(b.log.events,
            (std::vector<std::string>{"connectedToMaster", "joinedRoom", "level:1", "created:Dice",
                                      "created:BlueToken1", "created:BlueToken2", "created:BlueToken3",
                                      "created:BlueToken4"}));
  net::NetObject diceCopy = b.log.created.front();
  EXPECT_EQ(diceCopy.owner(), a.client.localActor());
  // B was not there when the dice streamed and has set no reader, so these values are the ones
  // kept for latecomers.
  ASSERT_TRUE(diceCopy.lastStreamValues());
  EXPECT_EQ(*diceCopy.lastStreamValues(), net::ValueList{"Blue_1"});
  // Index 0 is the dice and 1 is BlueToken1, so index 2 is BlueToken2, placed at x = 2.
  EXPECT_EQ(b.log.created[2].pose().x, 2.0f);

  // Calls made now reach the newcomer's copies.
  tokens[0].call("NameChanger", RpcTarget::Others, "Blue_1");
  ASSERT_TRUE(pumpUntil([&] { return !b.log.calls.empty(); }));
  EXPECT_EQ(b.log.calls, std::vector<std::string>{"NameChanger \"Blue_1\""});

  // The owner's objects go with it.
  a.client.leaveRoom();
  ASSERT_TRUE(pumpUntil([&] { return b.log.has("left:1"); }));
  EXPECT_EQ(b.log.count("destroyed:" + std::to_string(diceId)), 1);
  EXPECT_FALSE(diceCopy.valid());
  EXPECT_TRUE(b.client.objects().empty());
  EXPECT_FALSE(dice.valid());  // a's own handles go empty as it leaves
}

namespace {

// A rooms client in another process, so a test can kill or freeze it.
class PeerProcess {
 public:
  // Starts net_test_peer with port, user id and room in the order its main expects. Failures use
  // EXPECT because gtest's ASSERT macros return from the function, which a constructor does not
  // allow.
  PeerProcess(std::uint16_t port, const std::string& userId, const std::string& room) {
    std::string portText = std::to_string(port);
    // The array points into portText and the two strings, which must live until posix_spawn
    // returns. The final null ends the list.
    std::vector<char*> argv{const_cast<char*>(NET_TEST_PEER), portText.data(),
                            const_cast<char*>(userId.c_str()), const_cast<char*>(room.c_str()), nullptr};
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout goes into the pipe, so its "in room" line stays out of the test's output.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    EXPECT_EQ(posix_spawn(&m_pid, NET_TEST_PEER, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // The read end stays open as long as this object. Were it closed, the child's print could
    // raise SIGPIPE and end the member too early.
    m_out = out[0];
  }
  // SIGKILL also ends a stopped process, and waitpid then reaps it. A child the test has already
  // killed stays a zombie until here, so its pid cannot have passed to another process. The check
  // keeps -1 from kill, where it would address every process the caller may signal.
  ~PeerProcess() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    close(m_out);
  }
  void signal(int s) { kill(m_pid, s); }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
};

}  // namespace

// The killed process has no chance to send a leave request; the system closes its socket, and the
// remaining member must still be told.
TEST_F(RoomTraffic, KilledMemberLeavesTheRoom) {
  RoomsPeer& a = inRoom("Guest1", "1234");
  PeerProcess peer(server.roomsPort(), "Guest2", "1234");
  // Longer than the default wait, since a new process has to start, connect and join first.
  ASSERT_TRUE(pumpUntil([&] { return a.log.has("entered:2"); }, 10s));
  peer.signal(SIGKILL);
  ASSERT_TRUE(pumpUntil([&] { return a.log.has("left:2"); }, 5s));
  EXPECT_EQ(a.client.currentRoom()->playerCount(), 1);
}

// A server with an idle timeout of 800 ms, short enough for a silent member to be removed well
// within the test's five-second wait.
class FrozenMember : public NetHarness {
 protected:
  FrozenMember() : NetHarness({"--idle-timeout-ms", "800"}) {}
};

TEST_F(FrozenMember, IsTakenOutWhenItStopsAnswering) {
  RoomsPeer& a = inRoom("Guest1", "1234");
  PeerProcess peer(server.roomsPort(), "Guest2", "1234");
  ASSERT_TRUE(pumpUntil([&] { return a.log.has("entered:2"); }, 10s));
  peer.signal(SIGSTOP);  // the socket stays open; nothing answers
  ASSERT_TRUE(pumpUntil([&] { return a.log.has("left:2"); }, 5s));
  peer.signal(SIGCONT);
}
