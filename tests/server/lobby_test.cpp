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
  // The vector holds all twelve clients until the test ends, and unique_ptr keeps each one at the
  // same address while the vector grows.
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
  // The set counts distinct names, so a room listed twice does not bring the loop closer to its
  // end.
  while (names.size() < 12) {
    RoomList part = watcher.expectRooms<RoomList>();
    // A failed expectation does not stop the test by itself; without this return the loop could go
    // on forever once lists stop coming.
    if (::testing::Test::HasFailure()) return;
    EXPECT_LE(part.rooms.size(), 5u);
    for (const RoomListEntry& entry : part.rooms) names.insert(entry.name);
    parts.push_back(part);
  }
  // Twelve rooms at five to a message make 5 + 5 + 2, and the first part alone is marked full.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_TRUE(parts[0].full);
  EXPECT_FALSE(parts[1].full);
  EXPECT_FALSE(parts[2].full);
  EXPECT_EQ(parts[2].rooms.size(), 2u);
}
