// Three real ludo-server nodes joined through a real redis-server, each
// started by the test on free loopback ports.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/cluster/RedisProcess.hpp"
#include "tests/net/NetHarness.hpp"
#include "tests/server/support/ServerProcess.hpp"
#include "tests/server/support/WireClient.hpp"

namespace ludo::testing {
namespace {

using namespace wire::rooms;
using wire::ErrorCode;

class Cluster : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(redis.running());
    for (int i = 0; i < 3; ++i) {
      nodes.push_back(std::make_unique<ServerProcess>(std::vector<std::string>{
          "--redis", "127.0.0.1:" + std::to_string(redis.port()), "--node-id", "node" + std::to_string(i + 1),
          "--directory-ttl-ms", "2000", "--chat-history", "3", "--threads", "4"}));
      ASSERT_TRUE(nodes.back()->started());
    }
  }

  // A welcomed wire client of node `n`.
  std::unique_ptr<WireClient> client(int n, const std::string& user) {
    auto c = std::make_unique<WireClient>();
    EXPECT_TRUE(c->connect(nodes[n]->roomsPort()));
    c->helloRooms(user);
    return c;
  }

  // Services the game's client until `done` holds or 5 s have passed; whether it held.
  static bool serviceUntil(RoomsPeer& peer, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      peer.client.service();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  RoomOptions options(std::uint32_t maxPlayers = 4) {
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    return o;
  }

  // Creates `name` on node `n`, retried while the nodes' first heartbeat has not reached Redis.
  std::unique_ptr<WireClient> host(int n, const std::string& user, const std::string& name) {
    auto c = client(n, user);
    for (int attempt = 0; attempt < 50; ++attempt) {
      c->send(CreateRoom{1, name, options(), {}});
      auto m = c->nextRooms();
      if (m && std::holds_alternative<JoinedRoom>(*m)) return c;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "could not create " << name << " on node " << n + 1;
    return c;
  }

  // The rooms a lobby member of node `n` is shown, once `done` holds for them or the time is up.
  std::set<std::string> lobbyUntil(WireClient& member,
                                   const std::function<bool(const std::set<std::string>&)>& done,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done(shown) && std::chrono::steady_clock::now() < deadline) {
      auto m = member.nextRooms(std::chrono::milliseconds(100));
      if (!m) continue;
      if (auto* list = std::get_if<RoomList>(&*m)) {
        if (list->full) shown.clear();
        for (const RoomListEntry& e : list->rooms) {
          if (e.removed)
            shown.erase(e.name);
          else
            shown.insert(e.name);
        }
      }
    }
    return shown;
  }

  RedisProcess redis;
  std::vector<std::unique_ptr<ServerProcess>> nodes;
  std::set<std::string> shown;
};

TEST_F(Cluster, PlayersOnDifferentNodesMeetInOneRoomByCode) {
  // Through the game's own client: the redirect is followed unseen.
  auto first = host(0, "ann", "KQ7Z");
  net::ClientSettings settings;
  settings.port = nodes[1]->roomsPort();
  settings.appVersion = "0.1";
  RoomsPeer bob(settings);
  bob.client.setNickName("bob");
  ASSERT_TRUE(bob.client.connect());  // issued on node 2, and presented again on node 1
  auto pump = [&](const std::function<bool()>& done) { return serviceUntil(bob, done); };
  ASSERT_TRUE(pump([&] { return bob.client.isConnectedAndReady(); }));
  ASSERT_TRUE(bob.client.joinRoom("KQ7Z"));
  ASSERT_TRUE(pump([&] { return bob.client.inRoom(); })) << "bob did not reach the room on node 1";
  EXPECT_EQ(bob.log.count("connectedToMaster"), 1) << "the move to the room's node showed to the game";
  EXPECT_FALSE(bob.log.has("disconnected:" + std::string(net::describe(net::DisconnectCause::ServerClosed))));
  EXPECT_EQ(bob.client.currentRoom()->playerCount(), 2);
  const PlayerInfo entered = first->expectRooms<PlayerEntered>().player;
  EXPECT_EQ(entered.userId, bob.client.userId());
  EXPECT_EQ(entered.nickName, "bob");

  // JoinOrCreate by the same code from the third node lands in the same room too.
  auto carl = client(2, "carl");
  carl->send(JoinOrCreateRoom{2, "KQ7Z", options(), {}});
  RoomElsewhere redirect = carl->expectRooms<RoomElsewhere>();
  EXPECT_EQ(redirect.reqId, 2u);
  EXPECT_EQ(redirect.address, "ws://127.0.0.1:" + std::to_string(nodes[0]->roomsPort()));
}

// The credential issued on one node is taken by every other: a player sent on to the room's node
// is the same user there, and one whose connection drops comes back through yet another node,
// with the game's own client, which follows that node to the room's, into the seat kept for it.
TEST_F(Cluster, AMatchIsRefereedOnTheNodeThatHoldsTheRoomAndASeatIsFoundThere) {
  auto ann = host(0, "ann", "MATCH1");
  auto elsewhere = client(1, "bob");
  const Credential bobId = elsewhere->credential();
  elsewhere->send(JoinRoom{2, "MATCH1", {}});
  const RoomElsewhere redirect = elsewhere->expectRooms<RoomElsewhere>();
  EXPECT_EQ(redirect.address, "ws://127.0.0.1:" + std::to_string(nodes[0]->roomsPort()));
  auto bob = std::make_unique<WireClient>();
  ASSERT_TRUE(bob->connect(nodes[0]->roomsPort()));
  EXPECT_EQ(bob->helloRoomsAs(bobId, "bob"), bobId.userId);
  bob->send(JoinRoom{3, "MATCH1", {}});
  bob->expectRooms<JoinedRoom>();
  ann->expectRooms<PlayerEntered>();
  ann->send(StartMatch{4});
  ann->expectRooms<wire::Ack>();
  const MatchUpdate opening = ann->expectRooms<MatchUpdate>();
  EXPECT_EQ(bob->expectRooms<MatchUpdate>(), opening);
  ann->send(RollDice{5, 0});
  const MatchUpdate rolled = ann->expectRooms<MatchUpdate>();
  EXPECT_EQ(rolled.event.kind, wire::MatchEventKind::Rolled);
  EXPECT_EQ(bob->expectRooms<MatchUpdate>(), rolled);

  bob->abort();  // a tunnel
  ann->expectRooms<PlayerLeft>();
  net::ClientSettings settings;
  settings.port = nodes[2]->roomsPort();
  settings.appVersion = "0.1";
  RoomsPeer back(settings);
  ASSERT_TRUE(back.client.connect(bobId.userId, bobId.token));
  ASSERT_TRUE(serviceUntil(back, [&] { return back.client.isConnectedAndReady(); }));
  ASSERT_TRUE(back.client.joinRoom("MATCH1"));
  ASSERT_TRUE(serviceUntil(back, [&] { return back.client.inRoom() && back.log.lastUpdate.has_value(); }))
      << "not back in the match's room on node 1";
  EXPECT_EQ(back.client.userId(), bobId.userId);
  EXPECT_GE(back.log.lastUpdate->seq, rolled.seq) << "the whole match as it stands";
  EXPECT_EQ(back.log.lastUpdate->state.seats[1].userId, bobId.userId);
  EXPECT_FALSE(back.log.lastUpdate->state.seats[1].retired);
  EXPECT_EQ(ann->expectRooms<PlayerEntered>().player.userId, bobId.userId);
}

TEST_F(Cluster, ANameTakenOnOneNodeIsRefusedOnAnother) {
  auto owner = host(0, "ann", "ROOM1");
  auto other = client(1, "bob");
  other->send(CreateRoom{5, "ROOM1", options(), {}});
  wire::Error refused = other->expectRooms<wire::Error>();
  EXPECT_EQ(refused.code, ErrorCode::RoomExists);
  // A name freed by its last player can be taken anywhere.
  owner->send(LeaveRoom{2, false});
  owner->expectRooms<LeftRoom>();
  bool created = false;
  for (int attempt = 0; attempt < 40 && !created; ++attempt) {
    other->send(CreateRoom{6, "ROOM1", options(), {}});
    auto m = other->nextRooms();
    created = m && std::holds_alternative<JoinedRoom>(*m);
    if (!created) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(created);
}

TEST_F(Cluster, LobbyListsShowTheRoomsOfEveryNode) {
  auto a = host(0, "ann", "ON-NODE-1");
  auto b = host(1, "bob", "ON-NODE-2");
  // Rooms of the watcher's own node, on whichever of its threads their names hash to.
  std::vector<std::unique_ptr<WireClient>> local;
  for (int i = 1; i <= 4; ++i)
    local.push_back(host(2, "dan" + std::to_string(i), "HERE-" + std::to_string(i)));
  auto watcher = client(2, "carl");
  watcher->send(JoinLobby{1, "", wire::LobbyType::Default});
  auto both = [](const std::set<std::string>& s) {
    return s.count("ON-NODE-1") && s.count("ON-NODE-2") && s.count("HERE-1") && s.count("HERE-2") &&
           s.count("HERE-3") && s.count("HERE-4");
  };
  EXPECT_TRUE(both(lobbyUntil(*watcher, both)));
  // A room closing on another node leaves the list.
  b->send(LeaveRoom{2, false});
  auto gone = [](const std::set<std::string>& s) { return !s.count("ON-NODE-2"); };
  EXPECT_TRUE(gone(lobbyUntil(*watcher, gone)));
}

TEST_F(Cluster, ChatCrossesNodesInOneOrderWithItsHistory) {
  // Each issued its identity by the first node's rooms service, and taken by any node's chat.
  auto chatter = [&](int n, const std::string& user) {
    auto c = std::make_unique<WireClient>();
    EXPECT_TRUE(c->connect(nodes[n]->chatPort()));
    c->helloChat(issueCredential(nodes[0]->roomsPort(), user));
    c->send(wire::chat::Subscribe{2, {"world"}, -1, 0});
    c->expectChat<wire::chat::Subscribed>();
    return c;
  };
  auto ann = chatter(0, "ann");
  auto bob = chatter(2, "bob");
  // Both publish at once; each sees both messages, in the same order, with the ids and senders the service
  // gave.
  ann->send(wire::chat::Publish{3, "world", "hello from one"});
  bob->send(wire::chat::Publish{3, "world", "hello from three"});
  auto seen = [](WireClient& c) {
    std::vector<std::pair<std::uint64_t, std::string>> out;
    while (out.size() < 2) {
      wire::chat::ChatMessages m = c.expectChat<wire::chat::ChatMessages>();
      if (m.messages.empty()) break;
      for (std::size_t i = 0; i < m.messages.size(); ++i)
        out.emplace_back(m.firstMessageId + i, m.senders[i]);
    }
    return out;
  };
  auto annSaw = seen(*ann);
  auto bobSaw = seen(*bob);
  ASSERT_EQ(annSaw.size(), 2u);
  EXPECT_EQ(annSaw, bobSaw);
  EXPECT_EQ(annSaw[0].first, 1u);
  EXPECT_EQ(annSaw[1].first, 2u);
  std::set<std::string> senders{annSaw[0].second, annSaw[1].second};
  EXPECT_EQ(senders, (std::set<std::string>{ann->credential().userId, bob->credential().userId}));

  // History is kept in Redis with the same limit (--chat-history 3) for a subscriber on a third node.
  ann->send(wire::chat::Publish{4, "world", "third"});
  ann->send(wire::chat::Publish{5, "world", "fourth"});
  ann->expectChat<wire::Ack>();
  ann->expectChat<wire::Ack>();
  auto carl = std::make_unique<WireClient>();
  ASSERT_TRUE(carl->connect(nodes[1]->chatPort()));
  carl->helloChat(issueCredential(nodes[1]->roomsPort(), "carl"));
  carl->send(wire::chat::Subscribe{2, {"world"}, -1, 0});
  carl->expectChat<wire::chat::Subscribed>();
  wire::chat::ChatMessages history = carl->expectChat<wire::chat::ChatMessages>();
  EXPECT_EQ(history.firstMessageId, 2u);
  ASSERT_EQ(history.messages.size(), 3u);
  EXPECT_EQ(history.messages[2], "fourth");
  EXPECT_EQ(history.senders[2], ann->credential().userId);
  // Nothing is sent twice: the history already held what the feed brings after it.
  EXPECT_FALSE(carl->nextChat(std::chrono::milliseconds(300)).has_value());
}

TEST_F(Cluster, AKilledNodesRoomsLeaveTheDirectoryAndListsWithinFiveSeconds) {
  auto a = host(0, "ann", "DOOMED");
  auto watcher = client(2, "carl");
  watcher->send(JoinLobby{1, "", wire::LobbyType::Default});
  auto listed = [](const std::set<std::string>& s) { return s.count("DOOMED") > 0; };
  ASSERT_TRUE(listed(lobbyUntil(*watcher, listed)));

  auto killedAt = std::chrono::steady_clock::now();
  nodes[0]->stop(SIGKILL);
  auto gone = [](const std::set<std::string>& s) { return s.count("DOOMED") == 0; };
  EXPECT_TRUE(gone(lobbyUntil(*watcher, gone, std::chrono::seconds(5))));
  // Its name is free again: a player may start over on another node.
  auto b = client(1, "bob");
  bool created = false;
  while (!created && std::chrono::steady_clock::now() - killedAt < std::chrono::seconds(5)) {
    b->send(JoinOrCreateRoom{2, "DOOMED", options(), {}});
    auto m = b->nextRooms();
    created = m && std::holds_alternative<JoinedRoom>(*m) && std::get<JoinedRoom>(*m).created;
    if (!created) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(created) << "the dead node's room was still in the directory after 5 s";
}

TEST_F(Cluster, WithRedisDownRoomsGoOnNewRoomsAreRefusedAndAllRecovers) {
  auto ann = host(0, "ann", "RUNNING");
  auto bob = client(0, "bob");
  bob->send(JoinRoom{1, "RUNNING", {}});
  bob->expectRooms<JoinedRoom>();
  auto talker = std::make_unique<WireClient>();
  ASSERT_TRUE(talker->connect(nodes[1]->chatPort()));
  talker->helloChat(issueCredential(nodes[1]->roomsPort(), "talker"));
  // Welcomed while Redis answers: no new identity is issued while it is down.
  auto carl = client(1, "carl");
  talker->send(wire::chat::Subscribe{2, {"world"}, 0, 0});
  talker->expectChat<wire::chat::Subscribed>();

  redis.kill9();
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // past a heartbeat
  ann->send(SetRoomProperties{3, {{"turn", wire::Value(std::int64_t{2})}}, {}});
  EXPECT_EQ(bob->expectRooms<PropertiesChanged>().changed.at("turn"), wire::Value(std::int64_t{2}));

  carl->send(CreateRoom{2, "NEW", options(), {}});
  wire::Error refused = carl->expectRooms<wire::Error>();
  EXPECT_EQ(refused.code, ErrorCode::ServerBusy);
  EXPECT_NE(refused.message.find("directory"), std::string::npos) << refused.message;
  talker->send(wire::chat::Publish{3, "world", "anyone?"});
  EXPECT_EQ(talker->expectChat<wire::Error>().code, ErrorCode::ServerBusy);
  // A player this node has known comes back in; a new device waits for Redis.
  auto bobAgain = std::make_unique<WireClient>();
  ASSERT_TRUE(bobAgain->connect(nodes[0]->roomsPort()));
  EXPECT_EQ(bobAgain->helloRoomsAs(bob->credential(), "bob"), bob->credential().userId);
  auto newcomer = std::make_unique<WireClient>();
  ASSERT_TRUE(newcomer->connect(nodes[0]->roomsPort()));
  newcomer->send(Hello{1, "ludo", "0.1", "", "new", ""});
  EXPECT_EQ(newcomer->expectRooms<wire::Error>().code, ErrorCode::ServerBusy);

  ASSERT_TRUE(redis.start());
  // Back: new rooms again, and the running room is found from another node once more.
  bool created = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!created && std::chrono::steady_clock::now() < deadline) {
    carl->send(CreateRoom{3, "NEW", options(), {}});
    auto m = carl->nextRooms();
    created = m && std::holds_alternative<JoinedRoom>(*m);
    if (!created) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(created);
  auto dana = client(2, "dana");
  bool found = false;
  while (!found && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(2)) {
    dana->send(JoinRoom{4, "RUNNING", {}});
    auto m = dana->nextRooms();
    found = m && std::holds_alternative<RoomElsewhere>(*m);
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(found) << "the running room did not come back into the directory";
  // The chat feed is read again too.
  bool heard = false;
  for (int attempt = 0; attempt < 20 && !heard; ++attempt) {
    talker->send(wire::chat::Publish{4, "world", "back"});
    auto m = talker->nextChat(std::chrono::milliseconds(300));
    while (m && !std::holds_alternative<wire::chat::ChatMessages>(*m))
      m = talker->nextChat(std::chrono::milliseconds(300));
    heard = m.has_value();
  }
  EXPECT_TRUE(heard);
}

// Strangers on different nodes are paired through Redis, first come, first served, and meet in the
// room they are sent to on whichever node claims it; one who cancels is left out.
TEST_F(Cluster, QuickMatchesPairPlayersOfDifferentNodes) {
  auto ask = [&](int node, const std::string& user) {
    auto c = client(node, user);
    c->send(QuickMatch{2, 100, 2});
    EXPECT_EQ(c->expectRooms<wire::Ack>().requestOp, static_cast<std::uint8_t>(wire::Op::QuickMatch));
    return c;
  };
  auto carl = ask(2, "carl");
  carl->send(CancelQuickMatch{3});
  carl->expectRooms<wire::Ack>();
  auto ann = ask(0, "ann");
  auto bob = ask(1, "bob");
  const QuickMatchFound found = ann->expectRooms<QuickMatchFound>(std::chrono::seconds(5));
  EXPECT_EQ(found.users, (wire::StringList{ann->credential().userId, bob->credential().userId}))
      << "carl cancelled before them";
  EXPECT_EQ(bob->expectRooms<QuickMatchFound>(std::chrono::seconds(5)), found);
  EXPECT_FALSE(carl->nextRooms(std::chrono::milliseconds(300))) << "a cancelled search finds nobody";

  const RoomOptions options{false, true, 2, {}};
  ann->send(JoinOrCreateRoom{4, found.room, options, found.users});
  ASSERT_TRUE(ann->expectRooms<JoinedRoom>().created);
  bob->send(JoinOrCreateRoom{4, found.room, options, found.users});
  const RoomElsewhere redirect = bob->expectRooms<RoomElsewhere>();
  EXPECT_EQ(redirect.address, "ws://127.0.0.1:" + std::to_string(nodes[0]->roomsPort()));
  auto bobThere = std::make_unique<WireClient>();
  ASSERT_TRUE(bobThere->connect(nodes[0]->roomsPort()));
  EXPECT_EQ(bobThere->helloRoomsAs(bob->credential(), "bob"), bob->credential().userId);
  bobThere->send(JoinOrCreateRoom{5, found.room, options, found.users});
  EXPECT_EQ(bobThere->expectRooms<JoinedRoom>().room.players.size(), 2u);
  ann->expectRooms<PlayerEntered>();
  ann->send(StartMatch{6});
  EXPECT_EQ(ann->expectRooms<MatchUpdate>().state.seats.size(), 2u);
}

// Bad cluster settings end the process at once with a message and status 2.
TEST(ClusterSettings, BadValuesAreRefusedAtStart) {
  for (const char* flags : {"--redis localhost", "--redis :6379", "--redis host:0", "--redis host:70000",
                            "--redis host:x", "--redis 127.0.0.1:6379 --public-address http://node:7440",
                            "--redis 127.0.0.1:6379 --directory-ttl-ms 500"}) {
    const std::string command =
        std::string(LUDO_SERVER_BINARY) + " --rooms-port 0 --chat-port 0 " + flags + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << flags;
    EXPECT_EQ(WEXITSTATUS(status), 2) << flags;
  }
}

}  // namespace
}  // namespace ludo::testing
