// The rules a room and a channel history keep, without the network: places
// held for expected users, which history a subscriber gets, and the count of
// failed joins per address.

#include <gtest/gtest.h>

#include "server/src/chat/MemoryChatStore.hpp"
#include "server/src/rooms/FailedJoins.hpp"
#include "server/src/rooms/RoomState.hpp"

using namespace ludo;
using namespace ludo::server;

TEST(RoomRules, ExpectedUsersHoldTheirPlaces) {
  RoomState room("1234", "kkkk", {true, true, 3, {}}, 16);
  ActorNumber actor = 0;
  ASSERT_FALSE(room.admit("Guest1", "", {"Guest2", "Guest3"}, actor));
  EXPECT_EQ(actor, 1u);

  // Both free places are held: a stranger is turned away, the expected get in.
  auto refused = room.admit("Guest9", "", {}, actor);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, wire::ErrorCode::RoomFull);
  EXPECT_FALSE(room.admit("Guest3", "", {}, actor));
  EXPECT_EQ(actor, 2u);
  EXPECT_FALSE(room.admit("Guest2", "", {}, actor));
  EXPECT_EQ(room.players().size(), 3u);

  // A newcomer bringing expected users needs places for them too.
  RoomState small("5555", "", {true, true, 2, {}}, 16);
  ASSERT_FALSE(small.admit("Guest1", "", {}, actor));
  EXPECT_TRUE(small.admit("Guest2", "", {"Guest3"}, actor));
  EXPECT_FALSE(small.admit("Guest2", "", {}, actor));
}

TEST(RoomRules, HistorySlices) {
  MemoryChatStore store(3);  // keeps the last three
  ChannelKey channel{"ludo\n0.1", "1234"};
  for (const char* m : {"one", "two", "three", "four", "five"}) store.append(channel, "Guest42", m);

  struct Case {
    std::int32_t count;
    std::uint64_t since;
    std::uint64_t firstId;
    wire::StringList messages;
  };
  const Case cases[] = {
      {-1, 0, 3, {"three", "four", "five"}},  // all that is kept
      {2, 0, 4, {"four", "five"}},
      {10, 0, 3, {"three", "four", "five"}},
      {-1, 3, 4, {"four", "five"}},  // only after message 3
      {-1, 5, 0, {}},
      {-1, ~std::uint64_t{0}, 0, {}},
      {0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " since " + std::to_string(c.since));
    ChatSlice slice = store.history(channel, c.count, c.since);
    EXPECT_EQ(slice.messages, c.messages);
    if (!c.messages.empty()) {
      EXPECT_EQ(slice.firstMessageId, c.firstId);
    }
  }
  EXPECT_TRUE(store.history(ChannelKey{"ludo\n0.1", "other"}, -1, 0).messages.empty());
}

TEST(RoomRules, FailedJoinsAreCountedPerAddressAndComeBackWithTime) {
  EXPECT_EQ(FailedJoins::addressOf("203.0.113.7:51234"), "203.0.113.7");
  EXPECT_EQ(FailedJoins::addressOf("::ffff:203.0.113.7:51234"), "203.0.113.7");
  // One IPv6 device or household holds a whole /64.
  EXPECT_EQ(FailedJoins::addressOf("2001:db8:1:2:aaaa:bbbb:cccc:dddd:443"), "2001:db8:1:2::/64");
  EXPECT_EQ(FailedJoins::addressOf("2001:db8:1:2::9:443"), "2001:db8:1:2::/64");

  FailedJoins joins(3);
  const auto start = FailedJoins::Clock::now();
  int wait = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(joins.allowed("203.0.113.7", start, wait)) << i;
    joins.failed("203.0.113.7", start);
  }
  EXPECT_FALSE(joins.allowed("203.0.113.7", start, wait));
  EXPECT_EQ(wait, 20);  // three a minute: one back every 20 s
  EXPECT_TRUE(joins.allowed("203.0.113.8", start, wait)) << "another address has its own tries";
  EXPECT_FALSE(joins.allowed("203.0.113.7", start + std::chrono::seconds(19), wait));
  EXPECT_EQ(wait, 1);
  EXPECT_TRUE(joins.allowed("203.0.113.7", start + std::chrono::seconds(20), wait));
  // Never more than a minute's worth saved up.
  joins.failed("203.0.113.7", start + std::chrono::hours(1));
  joins.failed("203.0.113.7", start + std::chrono::hours(1));
  joins.failed("203.0.113.7", start + std::chrono::hours(1));
  EXPECT_FALSE(joins.allowed("203.0.113.7", start + std::chrono::hours(1), wait));
}
