// Lobby members get every visible room of their lobby, however many.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "tests/server/support/ServerProcess.hpp"
#include "tests/server/support/WireClient.hpp"

using namespace ludo;
using namespace ludo::testing;
using namespace ludo::wire::rooms;

TEST(LobbyList, LongerThanOneMessageComesInParts) {
  ServerProcess server{{"--max-listed-rooms", "5"}};
  std::vector<std::unique_ptr<WireClient>> hosts;
  for (int i = 0; i < 12; ++i) {
    auto& host = hosts.emplace_back(std::make_unique<WireClient>());
    ASSERT_TRUE(host->connect(server.roomsPort()));
    host->helloRooms("Host" + std::to_string(i));
    host->send(JoinLobby{2, "kkkk", wire::LobbyType::Default});
    host->expectRooms<RoomList>();
    host->send(CreateRoom{3, "room" + std::to_string(i), {true, true, 4, {}}, {}});
    host->expectRooms<JoinedRoom>();
  }
  WireClient watcher;
  ASSERT_TRUE(watcher.connect(server.roomsPort()));
  watcher.helloRooms("Guest1");
  watcher.send(JoinLobby{2, "kkkk", wire::LobbyType::Default});
  watcher.expectRooms<JoinedLobby>();
  std::vector<RoomList> parts;
  std::set<std::string> names;
  while (names.size() < 12) {
    RoomList part = watcher.expectRooms<RoomList>();
    if (::testing::Test::HasFailure()) return;
    EXPECT_LE(part.rooms.size(), 5u);
    for (const RoomListEntry& entry : part.rooms) names.insert(entry.name);
    parts.push_back(part);
  }
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_TRUE(parts[0].full);
  EXPECT_FALSE(parts[1].full);
  EXPECT_FALSE(parts[2].full);
  EXPECT_EQ(parts[2].rooms.size(), 2u);
}

// A room that closes in one lobby and is made again at once in another
// leaves the first lobby's list, on one rooms thread or several.
class LobbyMoves : public ::testing::TestWithParam<const char*> {};

TEST_P(LobbyMoves, ANameMadeAgainInAnotherLobbyLeavesTheOldList) {
  // A long gathering time, so that the closing and the new room fall in one list update.
  ServerProcess server{{"--threads", GetParam(), "--lobby-update-ms", "300"}};
  auto inLobby = [&](const std::string& user, const std::string& lobby) {
    auto c = std::make_unique<WireClient>();
    EXPECT_TRUE(c->connect(server.roomsPort()));
    c->helloRooms(user);
    c->send(JoinLobby{2, lobby, wire::LobbyType::Default});
    c->expectRooms<RoomList>();
    return c;
  };
  auto watcher = inLobby("Watcher", "L");
  auto ann = inLobby("Ann", "L");
  ann->send(CreateRoom{3, "4821", {true, true, 4, {}}, {}});
  ann->expectRooms<JoinedRoom>();
  RoomList listed = watcher->expectRooms<RoomList>();
  ASSERT_EQ(listed.rooms.size(), 1u);
  EXPECT_FALSE(listed.rooms[0].removed);

  auto bob = inLobby("Bob", "M");
  ann->send(LeaveRoom{4, false});
  ann->expectRooms<LeftRoom>();
  bob->send(CreateRoom{3, "4821", {true, true, 4, {}}, {}});
  bob->expectRooms<JoinedRoom>();
  std::set<std::string> shown{"4821"};
  while (auto m = watcher->nextRooms(std::chrono::milliseconds(700)))
    if (auto* list = std::get_if<RoomList>(&*m))
      for (const RoomListEntry& entry : list->rooms) {
        if (entry.removed)
          shown.erase(entry.name);
        else
          shown.insert(entry.name);
      }
  EXPECT_TRUE(shown.empty()) << "L still lists the room made in M";
}

INSTANTIATE_TEST_SUITE_P(Threads, LobbyMoves, ::testing::Values("1", "4"));
