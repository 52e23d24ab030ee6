// Three real ludo-server nodes joined through a real redis-server, each
// started by the test on free loopback ports.

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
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

// What a lobby member is shown once `list` has arrived.
void showList(const RoomList& list, std::set<std::string>& shown) {
  if (list.full) shown.clear();
  for (const RoomListEntry& e : list.rooms) {
    if (e.removed)
      shown.erase(e.name);
    else
      shown.insert(e.name);
  }
}

// A wire client of `server`, welcomed as `user`.
std::unique_ptr<WireClient> welcomedClient(const ServerProcess& server, const std::string& user) {
  auto c = std::make_unique<WireClient>();
  EXPECT_TRUE(c->connect(server.roomsPort()));
  c->helloRooms(user);
  return c;
}

class Cluster : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(redis.running());
    for (int i = 0; i < 3; ++i) {
      nodes.push_back(std::make_unique<ServerProcess>(std::vector<std::string>{
          "--redis", "127.0.0.1:" + std::to_string(redis.port()), "--node-id", "node" + std::to_string(i + 1),
          "--directory-ttl-ms", "2000", "--chat-history", "3", "--threads", "4", "--metrics-port", "0"}));
      ASSERT_TRUE(nodes.back()->started());
    }
  }

  // A welcomed wire client of node `n`.
  std::unique_ptr<WireClient> client(int n, const std::string& user) {
    return welcomedClient(*nodes[n], user);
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
    // Anything but JoinedRoom, including no reply at all, counts as "not yet". The pauses alone
    // add up to 2.5 s (50 times 50 ms), with the waits for replies on top. The client returned on
    // success is still a player in the room.
    for (int attempt = 0; attempt < 50; ++attempt) {
      c->send(CreateRoom{1, name, options(), {}});
      auto m = c->nextRooms();
      if (m && std::holds_alternative<JoinedRoom>(*m)) return c;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "could not create " << name << " on node " << n + 1;
    return c;
  }

  // A welcomed client of node `n` in lobby `lobby`.
  std::unique_ptr<WireClient> inLobby(int n, const std::string& user, const std::string& lobby) {
    auto c = client(n, user);
    c->send(JoinLobby{1, lobby, wire::LobbyType::Default});
    c->expectRooms<JoinedLobby>();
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
      if (auto* list = std::get_if<RoomList>(&*m)) showList(*list, shown);
    }
    return shown;
  }

  // Declared before the nodes so that it is destroyed after them: members go in reverse order, and
  // the nodes never outlive their Redis during teardown.
  RedisProcess redis;
  std::vector<std::unique_ptr<ServerProcess>> nodes;
  // Kept between calls to lobbyUntil(), because a later call receives only changes to what an
  // earlier one read. It holds the view of a single watcher, so two watchers in one test would mix
  // their lists.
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
  // Waiting for LeftRoom makes sure the leave has been handled before the first new attempt. The
  // name may still take a moment to become free for the other node, hence the retries below.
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
  // The clients stay in `local` for the whole test so that these four rooms keep their player
  // while the watcher reads the list.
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
  // This would hold at once for an empty set. It means something here because `shown` still
  // contains ON-NODE-2 from the previous call, so only a removal or a new full list can make it
  // true.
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

  // Taken before the kill, so the wait for the list and the retries for the name share the same
  // five seconds instead of getting five each.
  auto killedAt = std::chrono::steady_clock::now();
  // SIGKILL cannot be caught, so the node has no chance to take its room out of the directory; the
  // entry has to go without its help.
  nodes[0]->stop(SIGKILL);
  auto gone = [](const std::set<std::string>& s) { return s.count("DOOMED") == 0; };
  EXPECT_TRUE(gone(lobbyUntil(*watcher, gone, std::chrono::seconds(5))));
  // Its name is free again: a player may start over on another node.
  auto b = client(1, "bob");
  bool created = false;
  while (!created && std::chrono::steady_clock::now() - killedAt < std::chrono::seconds(5)) {
    b->send(JoinOrCreateRoom{2, "DOOMED", options(), {}});
    auto m = b->nextRooms();
    // The `created` flag tells a new room from joining an existing one. Other replies are simply
    // tried again.
    created = m && std::holds_alternative<JoinedRoom>(*m) && std::get<JoinedRoom>(*m).created;
    if (!created) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(created) << "the dead node's room was still in the directory after 5 s";
}

TEST_F(Cluster, ARoomMadeAgainInAnotherLobbyLeavesTheListsOfItsOldOne) {
  // Rooms of lobby L on node 1, watched from node 3.
  const std::vector<std::string> names{"AGAIN-1", "AGAIN-2", "AGAIN-3", "AGAIN-4", "AGAIN-5"};
  std::vector<std::unique_ptr<WireClient>> first;
  for (const std::string& name : names) {
    first.push_back(inLobby(0, "ann-" + name, "L"));
    first.back()->send(CreateRoom{2, name, options(), {}});
    first.back()->expectRooms<JoinedRoom>();
  }
  auto watcher = inLobby(2, "carl", "L");
  auto allShown = [&](const std::set<std::string>& s) {
    return std::all_of(names.begin(), names.end(), [&](const std::string& n) { return s.count(n) > 0; });
  };
  ASSERT_TRUE(allShown(lobbyUntil(*watcher, allShown)));

  // Node 1 dies; its names are taken again on node 2, in lobby M, the moment they free.
  std::vector<std::unique_ptr<WireClient>> again;
  for (const std::string& name : names) again.push_back(inLobby(1, "bob-" + name, "M"));
  nodes[0]->stop(SIGKILL);
  std::set<std::string> made;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  while (made.size() < names.size() && std::chrono::steady_clock::now() < deadline) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (made.count(names[i])) continue;
      again[i]->send(CreateRoom{3, names[i], options(), {}});
      auto m = again[i]->nextRooms();
      if (m && std::holds_alternative<JoinedRoom>(*m)) made.insert(names[i]);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(made.size(), names.size());

  // L's members no longer list them, now or a little later, and see what a newcomer to L is sent.
  auto noneShown = [&](const std::set<std::string>& s) {
    return std::none_of(names.begin(), names.end(), [&](const std::string& n) { return s.count(n) > 0; });
  };
  EXPECT_TRUE(noneShown(lobbyUntil(*watcher, noneShown)));
  std::set<std::string> later = lobbyUntil(
      *watcher, [](const auto&) { return false; }, std::chrono::milliseconds(500));
  EXPECT_TRUE(noneShown(later));
  auto newcomer = inLobby(2, "dana", "L");
  shown.clear();
  EXPECT_EQ(lobbyUntil(
                *newcomer, [](const auto&) { return false; }, std::chrono::milliseconds(300)),
            later);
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
  // Back: the first new room asked for is made, and the running room is found from another node once more.
  carl->send(CreateRoom{3, "NEW", options(), {}});
  auto first = carl->nextRooms();
  ASSERT_TRUE(first.has_value());
  auto* error = std::get_if<wire::Error>(&*first);
  EXPECT_TRUE(std::holds_alternative<JoinedRoom>(*first)) << (error ? error->message : "");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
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

TEST_F(Cluster, AFrozenRedisHoldsUpNoRoomAndNewRoomsAreTakenTheMomentItGoesOn) {
  // Rooms of two on two nodes, keeping up their exchange throughout.
  struct Pair {
    std::unique_ptr<WireClient> a, b;
  };
  std::vector<Pair> rooms;
  for (int n = 0; n < 2; ++n)
    for (int r = 0; r < 2; ++r) {
      const std::string name = "LIVE-" + std::to_string(n) + std::to_string(r);
      Pair pair{host(n, "a" + name, name), client(n, "b" + name)};
      pair.b->send(JoinRoom{2, name, {}});
      pair.b->expectRooms<JoinedRoom>();
      pair.a->expectRooms<PlayerEntered>();
      rooms.push_back(std::move(pair));
    }
  // Each node is asked for new rooms all along, which asks the directory.
  std::vector<std::unique_ptr<WireClient>> creators;
  for (int n = 0; n < 2; ++n) creators.push_back(client(n, "creator" + std::to_string(n)));
  std::vector<bool> asking(creators.size(), false);
  int asked = 0;
  int refusedBusy = 0;

  redis.freeze();
  const auto frozenAt = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration longest{};
  std::uint32_t turn = 0;  // request ids and the values sent
  while (std::chrono::steady_clock::now() - frozenAt < std::chrono::seconds(3)) {
    for (std::size_t i = 0; i < creators.size(); ++i) {
      if (!asking[i]) {
        creators[i]->send(CreateRoom{++turn, "FROZEN-" + std::to_string(turn), options(), {}});
        asking[i] = true;
        ++asked;
      } else if (auto m = creators[i]->nextRooms(std::chrono::milliseconds(1))) {
        auto* error = std::get_if<wire::Error>(&*m);
        ASSERT_NE(error, nullptr) << "a room was made while Redis stood still";
        EXPECT_EQ(error->code, ErrorCode::ServerBusy);
        EXPECT_NE(error->message.find("directory"), std::string::npos) << error->message;
        ++refusedBusy;
        asking[i] = false;
      }
    }
    for (Pair& pair : rooms) {
      const auto sent = std::chrono::steady_clock::now();
      pair.a->send(SetRoomProperties{++turn, {{"turn", wire::Value(std::int64_t{turn})}}, {}});
      PropertiesChanged seen = pair.b->expectRooms<PropertiesChanged>();
      ASSERT_EQ(seen.changed.at("turn"), wire::Value(std::int64_t{turn})) << "a member missed a message";
      longest = std::max(longest, std::chrono::steady_clock::now() - sent);
      pair.a->expectRooms<wire::Ack>();
    }
  }
  // The metrics say that Redis does not answer.
  auto redisUp = [&](int n) {
    auto metrics = nodes[n]->get("/metrics");
    return metrics &&
           metrics->body.find("ludo_redis_up{link=\"rooms\",node=\"node1.1\"} 1") != std::string::npos;
  };
  EXPECT_FALSE(redisUp(0));
  // No room's traffic waited on Redis (a wait would last as long as the freeze), and the
  // requests that asked the directory were answered in the meantime.
  EXPECT_LT(longest, std::chrono::milliseconds(1500))
      << "a round trip took " << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()
      << " ms";
  EXPECT_GE(refusedBusy, 2) << asked << " asked";

  redis.thaw();
  for (std::size_t i = 0; i < creators.size(); ++i) {
    if (asking[i]) {
      auto m = creators[i]->nextRooms();  // refused by the freeze, or made as Redis went on
      ASSERT_TRUE(m.has_value());
      if (std::holds_alternative<JoinedRoom>(*m)) continue;
    }
    creators[i]->send(CreateRoom{++turn, "THAWED-" + std::to_string(i), options(), {}});
    auto m = creators[i]->nextRooms();
    ASSERT_TRUE(m.has_value());
    auto* error = std::get_if<wire::Error>(&*m);
    EXPECT_TRUE(std::holds_alternative<JoinedRoom>(*m))
        << "node " << i + 1 << " refused the first room after: " << (error ? error->message : "");
  }
  for (int attempt = 0; attempt < 50 && !redisUp(0); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(redisUp(0));
  // Every member is still in its room, none told of another leaving.
  for (Pair& pair : rooms) {
    pair.a->send(SetRoomProperties{++turn, {{"turn", wire::Value(std::int64_t{turn})}}, {}});
    EXPECT_EQ(pair.b->expectRooms<PropertiesChanged>().changed.at("turn"), wire::Value(std::int64_t{turn}));
    for (WireClient* member : {pair.a.get(), pair.b.get()}) {
      while (auto m = member->nextRooms(std::chrono::milliseconds(50)))
        EXPECT_FALSE(std::holds_alternative<PlayerLeft>(*m)) << "a healthy member was dropped";
      EXPECT_FALSE(member->closed());
    }
  }
}

TEST(ClusterDrain, ADrainingNodeLeavesTheDirectoryAndTheListsWhileItsRoomsGoOn) {
  RedisProcess redis;
  ASSERT_TRUE(redis.running());
  auto node = [&](const std::string& id, std::vector<std::string> more) {
    std::vector<std::string> args{
        "--redis", "127.0.0.1:" + std::to_string(redis.port()), "--node-id", id, "--threads", "2"};
    args.insert(args.end(), more.begin(), more.end());
    return std::make_unique<ServerProcess>(args);
  };
  auto draining = node("leaving", {"--drain-seconds", "30"});
  auto staying = node("staying", {});
  auto ann = welcomedClient(*draining, "ann");
  auto bob = welcomedClient(*draining, "bob");
  for (WireClient* c : {ann.get(), bob.get()}) {
    for (int attempt = 0; attempt < 50; ++attempt) {  // until the node's first heartbeat
      c->send(JoinOrCreateRoom{2, "MATCH", RoomOptions{true, true, 2, {}}, {}});
      auto m = c->nextRooms();
      if (m && std::holds_alternative<JoinedRoom>(*m)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  auto carl = welcomedClient(*staying, "carl");
  carl->send(JoinRoom{3, "MATCH", {}});
  ASSERT_TRUE(std::holds_alternative<RoomElsewhere>(carl->nextRooms().value_or(RoomList{})));
  auto watcher = welcomedClient(*staying, "dana");
  watcher->send(JoinLobby{1, "", wire::LobbyType::Default});
  std::set<std::string> shown;
  auto listsMatch = [&](bool wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((shown.count("MATCH") > 0) != wanted && std::chrono::steady_clock::now() < deadline)
      if (auto m = watcher->nextRooms(std::chrono::milliseconds(100)))
        if (auto* list = std::get_if<RoomList>(&*m)) showList(*list, shown);
    return (shown.count("MATCH") > 0) == wanted;
  };
  ASSERT_TRUE(listsMatch(true));

  kill(draining->pid(), SIGTERM);
  // Its room leaves the other node's lists and its name is free there, while the match goes on.
  EXPECT_TRUE(listsMatch(false));
  bool made = false;
  for (int attempt = 0; attempt < 40 && !made; ++attempt) {
    carl->send(JoinOrCreateRoom{4, "MATCH", RoomOptions{true, true, 2, {}}, {}});
    auto m = carl->nextRooms();
    made = m && std::holds_alternative<JoinedRoom>(*m);
    if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(made) << "the draining node's room still held its name";
  ann->send(SetRoomProperties{5, {{"turn", wire::Value(std::int64_t{7})}}, {}});
  EXPECT_EQ(bob->expectRooms<PropertiesChanged>().changed.at("turn"), wire::Value(std::int64_t{7}));
  for (WireClient* c : {ann.get(), bob.get()}) {
    c->send(LeaveRoom{6, false});
    c->expectRooms<LeftRoom>();
  }
  EXPECT_EQ(draining->stop(0, std::chrono::seconds(3)), 0);
}

// The directory's answers end entries by name as a lone node's rooms do: each that finds no room to
// enter spends a try of the address on the node that answers it.
TEST(ClusterTries, TriesByNameAreSpentWhereTheDirectoryAnswers) {
  RedisProcess redis;
  ASSERT_TRUE(redis.running());
  std::vector<std::unique_ptr<ServerProcess>> nodes;
  for (const char* id : {"holder", "guessed"}) {
    nodes.push_back(std::make_unique<ServerProcess>(
        std::vector<std::string>{"--redis", "127.0.0.1:" + std::to_string(redis.port()), "--node-id", id,
                                 "--threads", "2", "--failed-joins-per-minute", "3"}));
    ASSERT_TRUE(nodes.back()->started());
  }
  auto welcomed = [&](int n, const std::string& user) { return welcomedClient(*nodes[n], user); };
  auto ann = welcomed(0, "ann");
  auto guesser = welcomed(1, "guesser");
  bool made = false;
  for (int attempt = 0; attempt < 50 && !made; ++attempt) {  // until the first heartbeat
    ann->send(CreateRoom{1, "6042", RoomOptions{false, true, 2, {}}, {}});
    auto m = ann->nextRooms();
    made = m && std::holds_alternative<JoinedRoom>(*m);
    if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(made);
  // A room found elsewhere spends nothing.
  bool sent = false;
  for (int attempt = 0; attempt < 50 && !sent; ++attempt) {
    guesser->send(JoinRoom{2, "6042", {}});
    auto m = guesser->nextRooms();
    sent = m && std::holds_alternative<RoomElsewhere>(*m);
    if (!sent) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(sent);
  // No such room, a name held by the other node, a room made under a guessed name: three tries.
  guesser->send(JoinRoom{3, "1111", {}});
  EXPECT_EQ(guesser->expectRooms<wire::Error>().code, ErrorCode::NoSuchRoom);
  guesser->send(CreateRoom{4, "6042", RoomOptions{false, true, 2, {}}, {}});
  EXPECT_EQ(guesser->expectRooms<wire::Error>().code, ErrorCode::RoomExists);
  guesser->send(JoinOrCreateRoom{5, "1112", RoomOptions{false, true, 2, {}}, {}});
  EXPECT_TRUE(guesser->expectRooms<JoinedRoom>().created);
  guesser->send(LeaveRoom{6, false});
  guesser->expectRooms<LeftRoom>();
  guesser->send(JoinRoom{7, "6042", {}});
  EXPECT_EQ(guesser->expectRooms<wire::Error>().code, ErrorCode::RateLimited)
      << "the directory's answers spent no try";
}

TEST_F(Cluster, ANodeWhosePublicAddressLeadsToAnotherServerRefusesToJoin) {
  // Advertised at node 1's address, it would send its players to node 1 and back.
  const std::string command =
      "timeout 20 " + std::string(LUDO_SERVER_BINARY) +
      " --rooms-port 0 --chat-port 0 --redis 127.0.0.1:" + std::to_string(redis.port()) +
      " --public-address ws://127.0.0.1:" + std::to_string(nodes[0]->roomsPort()) + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  // Given its own address, by name, it joins and runs until stopped (timeout's status 124).
  const std::string port = std::to_string(freeLoopbackPort());
  const std::string own = "timeout 3 " + std::string(LUDO_SERVER_BINARY) + " --rooms-port " + port +
                          " --chat-port 0 --redis 127.0.0.1:" + std::to_string(redis.port()) +
                          " --public-address ws://localhost:" + port + " >/dev/null 2>&1";
  const int ran = std::system(own.c_str());
  ASSERT_TRUE(WIFEXITED(ran));
  EXPECT_EQ(WEXITSTATUS(ran), 124);
}

TEST(ClusterFailover, NodesFollowTheSentinelsToTheNewPrimary) {
  // A primary, its replica and three sentinels, two of which must agree that it is gone.
  RedisProcess primary;
  RedisProcess replica({"--replicaof", "127.0.0.1", std::to_string(primary.port())});
  std::vector<std::unique_ptr<RedisProcess>> sentinels;
  std::string sentinelList;
  for (int i = 0; i < 3; ++i) {
    sentinels.push_back(std::make_unique<RedisProcess>(RedisProcess::Sentinel{primary.port(), "ludo", 2}));
    sentinelList += (i ? ",127.0.0.1:" : "127.0.0.1:") + std::to_string(sentinels.back()->port());
  }
  // The sentinels must know the replica before the primary goes, or there is nothing to fail over to.
  auto replicaKnown = [&] {
    return sentinels[0]->ask("SENTINEL replicas ludo").find(std::to_string(replica.port())) !=
           std::string::npos;
  };
  for (int attempt = 0; attempt < 150 && !replicaKnown(); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(replicaKnown());

  std::vector<std::unique_ptr<ServerProcess>> nodes;
  for (int i = 0; i < 2; ++i)
    nodes.push_back(std::make_unique<ServerProcess>(std::vector<std::string>{
        "--redis-sentinel", sentinelList, "--redis-master", "ludo", "--node-id",
        "node" + std::to_string(i + 1), "--threads", "2", "--directory-ttl-ms", "2000"}));
  auto welcomed = [&](int n, const std::string& user) { return welcomedClient(*nodes[n], user); };
  auto ann = welcomed(0, "ann");
  auto bob = welcomed(0, "bob");
  for (WireClient* c : {ann.get(), bob.get()}) {
    c->send(JoinOrCreateRoom{2, "MATCH", RoomOptions{true, true, 2, {}}, {}});
    c->expectRooms<JoinedRoom>();
  }
  std::int64_t turn = 0;
  auto roundTrip = [&] {
    ann->send(SetRoomProperties{3, {{"turn", wire::Value(++turn)}}, {}});
    return bob->expectRooms<PropertiesChanged>().changed.at("turn") == wire::Value(turn) &&
           ann->expectRooms<wire::Ack>().reqId == 3;
  };

  // Welcomed before: a new device is issued no identity while no primary answers.
  std::vector<std::unique_ptr<WireClient>> hosts;
  for (int n = 0; n < 2; ++n) hosts.push_back(welcomed(n, "host" + std::to_string(n)));

  primary.kill9();
  // Once the sentinels have promoted the replica, both nodes use it by themselves for new rooms;
  // the match goes on throughout.
  bool made[2] = {false, false};
  const auto failedOver = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(made[0] && made[1]) && std::chrono::steady_clock::now() < failedOver) {
    ASSERT_TRUE(roundTrip()) << "the match stopped";
    for (int n = 0; n < 2; ++n) {
      if (made[n]) continue;
      hosts[n]->send(CreateRoom{2, "AFTER-" + std::to_string(n), RoomOptions{true, true, 2, {}}, {}});
      auto m = hosts[n]->nextRooms();
      made[n] = m && std::holds_alternative<JoinedRoom>(*m);
    }
    if (!(made[0] && made[1])) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (int n = 0; n < 2; ++n)
    ASSERT_TRUE(made[n]) << "node " << n + 1 << " made no new room after the failover";
  // Lists across nodes, and chat across nodes.
  auto watcher = welcomed(1, "carl");
  watcher->send(JoinLobby{1, "", wire::LobbyType::Default});
  std::set<std::string> shown;
  const std::set<std::string> all{"MATCH", "AFTER-0", "AFTER-1"};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (shown != all && std::chrono::steady_clock::now() < deadline)
    if (auto m = watcher->nextRooms(std::chrono::milliseconds(100)))
      if (auto* list = std::get_if<RoomList>(&*m)) showList(*list, shown);
  EXPECT_EQ(shown, all);
  auto chatter = [&](int n, const std::string& user) {
    auto c = std::make_unique<WireClient>();
    EXPECT_TRUE(c->connect(nodes[n]->chatPort()));
    c->helloChat(issueCredential(nodes[n]->roomsPort(), user));
    c->send(wire::chat::Subscribe{2, {"world"}, 0, 0});
    c->expectChat<wire::chat::Subscribed>();
    return c;
  };
  auto talker = chatter(0, "talker");
  auto listener = chatter(1, "listener");
  talker->send(wire::chat::Publish{5, "world", "still here"});
  EXPECT_EQ(talker->expectChat<wire::Ack>().reqId, 5u);
  EXPECT_EQ(listener->expectChat<wire::chat::ChatMessages>().messages, wire::StringList{"still here"});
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
  for (const char* flags :
       {"--redis localhost", "--redis :6379", "--redis host:0", "--redis host:70000", "--redis host:x",
        "--redis 127.0.0.1:6379 --public-address http://node:7440",
        // the game's client follows ws://HOST:PORT only
        "--redis 127.0.0.1:6379 --public-address ws://node",
        "--redis 127.0.0.1:6379 --public-address ws://node:",
        "--redis 127.0.0.1:6379 --public-address ws://node:0",
        "--redis 127.0.0.1:6379 --public-address ws://node:70000",
        "--redis 127.0.0.1:6379 --public-address ws://:7440",
        "--redis 127.0.0.1:6379 --public-address ws://node:7440/rooms",
        "--redis 127.0.0.1:6379 --directory-ttl-ms 500",
        // the sentinels need the primary's name, and come instead of --redis
        "--redis-sentinel 127.0.0.1:26379", "--redis-sentinel 127.0.0.1:26379,sentinel --redis-master ludo",
        "--redis 127.0.0.1:6379 --redis-sentinel 127.0.0.1:26379 --redis-master ludo"}) {
    const std::string command =
        std::string(LUDO_SERVER_BINARY) + " --rooms-port 0 --chat-port 0 " + flags + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << flags;
    EXPECT_EQ(WEXITSTATUS(status), 2) << flags;
  }
}

}  // namespace
}  // namespace ludo::testing
