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

// A room made by code is entered by its code alone: an invisible room is never named in a list,
// not even as removed, and an address that keeps missing rooms is held back on every connection.
TEST(LobbyList, HiddenRoomsAreNeverNamed) {
  ServerProcess server{{"--lobby-update-ms", "20"}};
  WireClient watcher, host;
  ASSERT_TRUE(watcher.connect(server.roomsPort()));
  ASSERT_TRUE(host.connect(server.roomsPort()));
  watcher.helloRooms("Watcher");
  host.helloRooms("Host");
  for (WireClient* c : {&watcher, &host}) {
    c->send(JoinLobby{2, "kkkk", wire::LobbyType::Default});
    EXPECT_TRUE(c->expectRooms<RoomList>().rooms.empty());
  }
  const auto namesIn = [](const RoomList& list) {
    std::set<std::string> names;
    for (const RoomListEntry& entry : list.rooms) names.insert(entry.name);
    return names;
  };

  // Created hidden, entered, left: the watcher hears nothing of it.
  host.send(CreateRoom{3, "4821", {false, true, 2, {}}, {}});
  host.expectRooms<JoinedRoom>();
  host.send(LeaveRoom{4, false});
  host.expectRooms<LeftRoom>();
  host.send(JoinLobby{5, "kkkk", wire::LobbyType::Default});
  host.expectRooms<RoomList>();
  // A visible room shows, and leaves the list named by nothing but its name when hidden.
  host.send(CreateRoom{6, "open", {true, true, 2, {}}, {}});
  host.expectRooms<JoinedRoom>();
  const RoomList shown = watcher.expectRooms<RoomList>();
  EXPECT_EQ(namesIn(shown), std::set<std::string>{"open"}) << "the hidden room was named";
  host.send(SetRoomFlags{7, std::nullopt, false});
  host.expectRooms<wire::Ack>();
  const RoomList hidden = watcher.expectRooms<RoomList>();
  ASSERT_EQ(hidden.rooms.size(), 1u);
  EXPECT_EQ(hidden.rooms[0], (RoomListEntry{"open", 0, 0, false, true}));
  host.send(LeaveRoom{8, false});
  host.expectRooms<LeftRoom>();
  const std::optional<wire::rooms::ServerMessage> more = watcher.nextRooms(300ms);
  EXPECT_FALSE(more) << "a room gone while hidden was named again";
}

TEST(LobbyList, FailedJoinsAreLimitedPerAddressOverEveryConnection) {
  ServerProcess server{{"--failed-joins-per-minute", "3", "--threads", "4"}};
  WireClient host, guesser, second;
  for (WireClient* c : {&host, &guesser, &second}) ASSERT_TRUE(c->connect(server.roomsPort()));
  host.helloRooms("Host");
  guesser.helloRooms("Guesser");
  second.helloRooms("Second");
  // a room made under a name of one's choosing answers whether the name was free: it spends a try
  host.send(CreateRoom{1, "6042", {false, true, 2, {}}, {}});
  host.expectRooms<JoinedRoom>();
  guesser.send(JoinRoom{2, "1111", {}});
  EXPECT_EQ(guesser.expectRooms<wire::Error>().code, wire::ErrorCode::NoSuchRoom);
  // so does a guess that JoinOrCreateRoom turns into a new room
  guesser.send(JoinOrCreateRoom{2, "1112", {false, true, 2, {}}, {}});
  EXPECT_TRUE(guesser.expectRooms<JoinedRoom>().created);
  guesser.send(LeaveRoom{2, false});
  guesser.expectRooms<LeftRoom>();
  // Out of tries, on this connection and any other from the address, whatever thread it is on,
  // and whether the room exists or not: the answer tells nothing of it.
  for (WireClient* c : {&guesser, &second}) {
    for (const wire::rooms::ClientMessage& entry :
         {wire::rooms::ClientMessage{JoinRoom{3, "6042", {}}},
          wire::rooms::ClientMessage{JoinOrCreateRoom{4, "6042", {false, true, 2, {}}, {}}},
          wire::rooms::ClientMessage{JoinRoom{5, "1114", {}}},
          wire::rooms::ClientMessage{CreateRoom{5, "1115", {false, true, 2, {}}, {}}}}) {
      c->send(entry);
      const wire::Error refused = c->expectRooms<wire::Error>();
      EXPECT_EQ(refused.code, wire::ErrorCode::RateLimited);
      // Three a minute: one comes back every 20 s.
      EXPECT_TRUE(refused.message.starts_with("too many failed room joins from your address; try again in "))
          << refused.message;
      EXPECT_TRUE(refused.message.ends_with(" s")) << refused.message;
    }
  }
  // Rooms are still made; only entering by name waits.
  second.send(CreateRoom{6, "", {false, true, 2, {}}, {}});
  EXPECT_TRUE(second.expectRooms<JoinedRoom>().created);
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
