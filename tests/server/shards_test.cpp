// The rooms service on several threads: a connection is taken by any thread
// and moves to the one that holds the room or lobby it asks for, without the
// client noticing; lobby lists and limits cover every thread's rooms.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "tests/server/support/ServerProcess.hpp"
#include "tests/server/support/WireClient.hpp"

using namespace ludo;
using namespace ludo::testing;
using namespace ludo::wire::rooms;

namespace {

const std::string kLobby = "lobby";

std::unique_ptr<WireClient> inLobby(const ServerProcess& server, const std::string& user) {
  auto client = std::make_unique<WireClient>();
  EXPECT_TRUE(client->connect(server.roomsPort()));
  client->helloRooms(user);
  client->send(JoinLobby{2, kLobby, wire::LobbyType::Default});
  client->expectRooms<JoinedLobby>();
  client->expectRooms<RoomList>();
  return client;
}

// Room lists until `name` shows with `removed` as wanted; false when it never does.
bool listShows(WireClient& watcher, const std::string& name, bool removed) {
  for (int i = 0; i < 20; ++i) {
    auto m = watcher.nextRooms();
    if (!m) return false;
    if (auto* list = std::get_if<RoomList>(&*m))
      for (const RoomListEntry& entry : list->rooms)
        if (entry.name == name && entry.removed == removed) return true;
  }
  return false;
}

}  // namespace

// Sixteen rooms spread over the threads. The guest's first room message
// leaves in the same write as its JoinRoom, so it is read before the move
// and must be handled after it, on the room's thread.
TEST(Shards, PairsMeetWhicheverThreadsTakeTheirConnections) {
  ServerProcess server{{"--threads", "4"}};
  for (int i = 0; i < 16; ++i) {
    const std::string room = "room" + std::to_string(i);
    auto host = inLobby(server, "Host" + std::to_string(i));
    host->send(CreateRoom{3, room, {true, true, 2, {}}, {}});
    ASSERT_TRUE(host->expectRooms<JoinedRoom>().created);

    auto guest = inLobby(server, "Guest" + std::to_string(i));
    guest->sendTogether({JoinRoom{3, room, {}}, SetRoomProperties{4, {{"turn", i}}, {}}});
    EXPECT_EQ(guest->expectRooms<JoinedRoom>().room.players.size(), 2u) << room;
    EXPECT_EQ(host->expectRooms<PlayerEntered>().player.nickName, "Guest" + std::to_string(i));
    EXPECT_EQ(host->expectRooms<PropertiesChanged>().changed, (wire::PropertyMap{{"turn", i}})) << room;
  }
}

// A JoinRoom for a room that is not there moves the client to the thread
// that would hold it; turned away, it is back in its lobby and hears of
// rooms created and closed on any thread.
TEST(Shards, TurnedAwayFromARoomTheClientIsStillInItsLobby) {
  ServerProcess server{{"--threads", "4"}};
  auto watcher = inLobby(server, "Watcher");
  auto guest = inLobby(server, "Guest");
  for (int i = 0; i < 8; ++i) {
    guest->send(JoinRoom{3, "missing" + std::to_string(i), {}});
    EXPECT_EQ(guest->expectRooms<wire::Error>().code, wire::ErrorCode::NoSuchRoom);
  }
  std::set<std::string> rooms;
  for (int i = 0; i < 8; ++i) {
    const std::string room = "room" + std::to_string(i);
    auto host = inLobby(server, "Host" + std::to_string(i));
    host->send(CreateRoom{3, room, {true, true, 2, {}}, {}});
    host->expectRooms<JoinedRoom>();
    EXPECT_TRUE(listShows(*guest, room, false)) << room;
    EXPECT_TRUE(listShows(*watcher, room, false)) << room;
    host->send(LeaveRoom{4});
    host->expectRooms<LeftRoom>();
    EXPECT_TRUE(listShows(*watcher, room, true)) << room;
  }
}

TEST(Shards, TheRoomLimitHoldsForTheWholeServer) {
  ServerProcess server{{"--threads", "4", "--max-rooms", "3"}};
  std::vector<std::unique_ptr<WireClient>> hosts;
  int refused = 0;
  for (int i = 0; i < 6; ++i) {
    auto& host = hosts.emplace_back(inLobby(server, "Host" + std::to_string(i)));
    host->send(CreateRoom{3, "room" + std::to_string(i), {true, true, 2, {}}, {}});
    auto answer = host->nextRooms();
    ASSERT_TRUE(answer);
    if (auto* error = std::get_if<wire::Error>(&*answer)) {
      EXPECT_EQ(error->code, wire::ErrorCode::ServerBusy);
      ++refused;
    } else {
      EXPECT_TRUE(std::holds_alternative<JoinedRoom>(*answer));
    }
  }
  EXPECT_EQ(refused, 3);
}
