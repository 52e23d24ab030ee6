// Quick matches with strangers: the queues' rules on their own, then players
// asking a real server on several threads, paired first come, first served by
// stake and size, a cancel leaving the queue, the refusals, and the room they
// are sent to, which holds their places and starts only once they are all in.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/src/rooms/QuickMatchQueues.hpp"
#include "tests/server/support/ServerProcess.hpp"
#include "tests/server/support/WireClient.hpp"

using namespace ludo;
using namespace ludo::testing;
using namespace ludo::wire::rooms;
using ludo::server::QuickMatchKey;
using ludo::server::QuickMatchQueues;
using ludo::server::Seeker;

namespace {

std::vector<std::string> usersOf(const std::vector<Seeker>& group) {
  std::vector<std::string> users;
  for (const Seeker& s : group) users.push_back(s.userId);
  return users;
}

}  // namespace

TEST(QuickMatchQueues, PairFirstComeFirstServedByStakeAndSize) {
  QuickMatchQueues queues;
  const QuickMatchKey pairs{"ludo\n0.1", 100, 2};
  const QuickMatchKey fours{"ludo\n0.1", 100, 4};
  const QuickMatchKey dearer{"ludo\n0.1", 500, 2};
  EXPECT_FALSE(queues.enter(pairs, {1, 0, "ann"}));
  EXPECT_FALSE(queues.enter(dearer, {2, 0, "bob"})) << "another stake is another queue";
  EXPECT_FALSE(queues.enter(fours, {3, 0, "cid"})) << "another size too";
  EXPECT_FALSE(queues.enter(pairs, {4, 0, "ann"})) << "a second connection of one user never meets itself";
  auto group = queues.enter(pairs, {5, 1, "dan"});
  ASSERT_TRUE(group);
  EXPECT_EQ(usersOf(*group), (std::vector<std::string>{"ann", "dan"}));
  EXPECT_EQ((*group)[1].shard, 1u);
  EXPECT_EQ(queues.waiting(pairs), 1u) << "ann's second connection waits for the next";

  // one who leaves is paired with nobody; the next in line is
  EXPECT_TRUE(queues.leave(pairs, 4));
  EXPECT_FALSE(queues.leave(pairs, 4));
  EXPECT_FALSE(queues.enter(pairs, {6, 0, "eve"}));
  for (const char* user : {"fay", "gus"}) EXPECT_FALSE(queues.enter(fours, {7, 0, user}));
  group = queues.enter(fours, {8, 0, "hal"});
  ASSERT_TRUE(group);
  EXPECT_EQ(usersOf(*group), (std::vector<std::string>{"cid", "fay", "gus", "hal"}));
  EXPECT_EQ(queues.waiting(fours), 0u);
  EXPECT_EQ(queues.waiting(dearer), 1u);
}

namespace {

class QuickMatches : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.started()); }

  // A player by name in the lobby; the id the service issued it is in `ids`.
  WireClient& player(const std::string& name) {
    clients.push_back(std::make_unique<WireClient>());
    WireClient& c = *clients.back();
    EXPECT_TRUE(c.connect(server.roomsPort()));
    ids[name] = c.helloRooms(name);
    c.send(JoinLobby{2, "kkkk", wire::LobbyType::Default});
    c.expectRooms<JoinedLobby>();
    c.expectRooms<RoomList>();
    return c;
  }
  // Asks for a quick match and takes the acknowledgement.
  static void ask(WireClient& c, std::uint32_t stake, std::uint8_t players) {
    c.send(QuickMatch{7, stake, players});
    const auto ack = c.expectRooms<wire::Ack>();
    EXPECT_EQ(ack.requestOp, static_cast<std::uint8_t>(wire::Op::QuickMatch));
  }
  static bool foundWithin(WireClient& c, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      auto m = c.nextRooms(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
      if (!m) return false;
      if (std::holds_alternative<QuickMatchFound>(*m)) return true;
    }
    return false;
  }

  ServerProcess server{{"--threads", "4"}};
  std::vector<std::unique_ptr<WireClient>> clients;
  std::map<std::string, std::string> ids;
};

}  // namespace

TEST_F(QuickMatches, SixPlayersAtOneStakeMakeThreeMatchesAndAnotherStakeWaits) {
  std::vector<WireClient*> six;
  for (int i = 0; i < 6; ++i) six.push_back(&player("p" + std::to_string(i)));
  WireClient& dearer = player("rich");
  ask(dearer, 500, 2);
  for (WireClient* c : six) ask(*c, 100, 2);
  std::vector<QuickMatchFound> found;
  for (WireClient* c : six) found.push_back(c->expectRooms<QuickMatchFound>());
  // first come, first served: the 1st with the 2nd, the 3rd with the 4th, the 5th with the 6th
  for (int pair = 0; pair < 3; ++pair) {
    SCOPED_TRACE(pair);
    const QuickMatchFound& first = found[2 * pair];
    EXPECT_EQ(first, found[2 * pair + 1]) << "both are told the same room";
    EXPECT_EQ(first.stake, 100u);
    EXPECT_EQ(first.players, 2u);
    EXPECT_EQ(first.users, (wire::StringList{ids["p" + std::to_string(2 * pair)],
                                             ids["p" + std::to_string(2 * pair + 1)]}));
    for (int other = 0; other < pair; ++other) EXPECT_NE(first.room, found[2 * other].room);
  }
  EXPECT_FALSE(foundWithin(dearer, 500ms)) << "nobody else plays for 500";
}

TEST_F(QuickMatches, ACancelLeavesTheQueueAndRefusalsSayWhy) {
  WireClient& ann = player("ann");
  WireClient& bob = player("bob");
  WireClient& cid = player("cid");
  ask(ann, 100, 2);
  ann.send(CancelQuickMatch{8});
  EXPECT_EQ(ann.expectRooms<wire::Ack>().requestOp, static_cast<std::uint8_t>(wire::Op::CancelQuickMatch));
  ask(bob, 100, 2);
  ask(cid, 100, 2);
  EXPECT_EQ(bob.expectRooms<QuickMatchFound>().users, (wire::StringList{ids["bob"], ids["cid"]}));
  EXPECT_FALSE(foundWithin(ann, 300ms)) << "a cancelled search finds nobody";

  struct Case {
    std::uint32_t stake;
    std::uint8_t players;
    std::string message;
  };
  for (const Case& c : {Case{100, 1, "a quick match is for 2 to 4 players"},
                        Case{100, 5, "a quick match is for 2 to 4 players"},
                        Case{250, 2, "no quick match is played at a stake of 250"}}) {
    ann.send(QuickMatch{9, c.stake, c.players});
    const auto error = ann.expectRooms<wire::Error>();
    EXPECT_EQ(error.code, wire::ErrorCode::MatchRefused) << c.message;
    EXPECT_EQ(error.message, c.message);
  }
}

// A disconnected seeker leaves its queue; the room the players found are sent to holds their
// places, and starts only once they are all in.
TEST_F(QuickMatches, TheRoomFoundHoldsThePlacesOfThoseFound) {
  {
    WireClient& gone = player("gone");
    ask(gone, 1000, 3);
    gone.abort();
  }
  WireClient& ann = player("ann");
  WireClient& bob = player("bob");
  WireClient& cid = player("cid");
  for (WireClient* c : {&ann, &bob, &cid}) ask(*c, 1000, 3);
  const QuickMatchFound found = ann.expectRooms<QuickMatchFound>();
  EXPECT_EQ(found.users, (wire::StringList{ids["ann"], ids["bob"], ids["cid"]}))
      << "the one gone is out of the queue";
  for (WireClient* c : {&bob, &cid}) EXPECT_EQ(c->expectRooms<QuickMatchFound>(), found);

  const RoomOptions options{false, true, 3, {}};
  ann.send(JoinOrCreateRoom{10, found.room, options, found.users});
  ASSERT_TRUE(ann.expectRooms<JoinedRoom>().created);
  bob.send(JoinOrCreateRoom{10, found.room, options, found.users});
  EXPECT_FALSE(bob.expectRooms<JoinedRoom>().created);
  ann.expectRooms<PlayerEntered>();
  ann.send(StartMatch{11});
  const auto early = ann.expectRooms<wire::Error>();
  EXPECT_EQ(early.code, wire::ErrorCode::MatchRefused);
  EXPECT_EQ(early.message, "the room still waits for the players it expects");
  WireClient& stranger = player("stranger");
  stranger.send(JoinRoom{3, found.room, {}});
  EXPECT_EQ(stranger.expectRooms<wire::Error>().code, wire::ErrorCode::RoomFull) << "cid's place is held";

  cid.send(JoinOrCreateRoom{10, found.room, options, found.users});
  EXPECT_EQ(cid.expectRooms<JoinedRoom>().room.players.size(), 3u);
  ann.expectRooms<PlayerEntered>();
  ann.send(StartMatch{12});
  EXPECT_EQ(ann.expectRooms<MatchUpdate>().state.seats.size(), 3u);
  // in a room, nobody asks for another
  ann.send(QuickMatch{13, 100, 2});
  EXPECT_EQ(ann.expectRooms<wire::Error>().code, wire::ErrorCode::AlreadyInRoom);
}
