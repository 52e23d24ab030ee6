/*
 * Checks parseServerAddress against two tables: texts it accepts, with the host and ports they
 * yield, and texts it refuses with an error quoting them.
 */
#include <gtest/gtest.h>

#include "game/online/ServerAddress.h"

namespace game::online {
namespace {

TEST(ServerAddress, ReadsHostAndPortWithChatBeside) {
  struct Case {
    const char* text;
    const char* host;
    int rooms, chat;
  };
  // Without a port, rooms get 7440; chat takes the next one up, so localhost:9000 yields 9000 and
  // 9001.
  for (const Case& c :
       {Case{"127.0.0.1", "127.0.0.1", 7440, 7441}, Case{"localhost:9000", "localhost", 9000, 9001},
        Case{"[::1]:7500", "::1", 7500, 7501}, Case{"game-server.lan", "game-server.lan", 7440, 7441}}) {
    std::string error;
    auto a = parseServerAddress(c.text, error);
    ASSERT_TRUE(a) << c.text << ": " << error;
    EXPECT_EQ(a->host, c.host) << c.text;
    EXPECT_EQ(a->roomsPort, c.rooms) << c.text;
    EXPECT_EQ(a->chatPort, c.chat) << c.text;
  }
}

TEST(ServerAddress, RefusesWhatIsNoAddressWithAMessage) {
  // 65535 is a valid port, but chat one above it would be 65536, past the 16-bit range.
  for (const char* text : {"", ":7440", "host:", "host:0", "host:70000", "host:12ab", "a:b:c", "[::1",
                           "[::1]x", "host name", "host:65535", "bad/host"}) {
    std::string error;
    EXPECT_FALSE(parseServerAddress(text, error)) << text;
    EXPECT_NE(error.find(std::string("\"") + text + "\""), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace game::online
