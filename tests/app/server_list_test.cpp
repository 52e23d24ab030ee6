/*
 * Checks how resolveServerList turns two flag strings and two optional variable strings into a
 * list of nodes, or gives no list and fills in an error text. Accepted lists are flattened to one
 * string by shown(), so a single comparison covers the order, address, port and chat port of the
 * nodes.
 */
#include <gtest/gtest.h>

#include "app/ServerList.h"

namespace app {
namespace {

using game::online::ServerAddress;

std::string shown(const std::vector<ServerAddress>& servers) {
  std::string text;
  for (const ServerAddress& s : servers) text += (text.empty() ? "" : ", ") + s.describe();
  return text;
}

TEST(ServerList, ReadsOneOrSeveralNodesEachWithItsChatPort) {
  struct Case {
    const char* flag;
    const char* chatFlag;
    const char* variable;
    const char* chatVariable;
    // A node without a port gets 7440, and its chat port is its own port plus one unless a chat
    // setting replaces it for every node, as 7500 does for both a and b.
    const char* expected;
  };
  for (const Case& c : {
           Case{"", "", nullptr, nullptr, "127.0.0.1:7440 (chat port 7441)"},
           Case{"", "", "10.1.2.3:8000", "9100", "10.1.2.3:8000 (chat port 9100)"},
           Case{"example.org:6000", "", "10.1.2.3:8000", nullptr, "example.org:6000 (chat port 6001)"},
           Case{"a:7000,b,[::1]:7100", "", nullptr, nullptr,
                "a:7000 (chat port 7001), b:7440 (chat port 7441), [::1]:7100 (chat port 7101)"},
           Case{"a:7000, b:7010 ", "", nullptr, nullptr, "a:7000 (chat port 7001), b:7010 (chat port 7011)"},
           Case{"", "7500", "a:7000,b:7010", nullptr, "a:7000 (chat port 7500), b:7010 (chat port 7500)"},
       }) {
    std::string error;
    auto servers = resolveServerList(c.flag, c.chatFlag, c.variable, c.chatVariable, error);
    ASSERT_TRUE(servers) << c.flag << ": " << error;
    EXPECT_EQ(shown(*servers), c.expected) << c.flag;
  }
}

TEST(ServerList, RefusesAListWithABadPartNamingTheSetting) {
  struct Case {
    const char* flag;
    const char* chatFlag;
    const char* variable;
    // Text the error must contain: the name of the setting the list came from, or the bad part
    // itself in quotes.
    const char* named;
  };
  for (const Case& c :
       {Case{"a:7000,", "", nullptr, "--server"}, Case{",a:7000", "", nullptr, "--server"},
        Case{"a:7000,,b", "", nullptr, "--server"}, Case{"a:7000,b:x", "", nullptr, "\"b:x\""},
        Case{"", "", "nope:x", "LUDO_SERVER"}, Case{"", "0", nullptr, "--chat-port"}}) {
    std::string error;
    EXPECT_FALSE(resolveServerList(c.flag, c.chatFlag, c.variable, nullptr, error)) << c.flag;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.flag << ": " << error;
  }
}

}  // namespace
}  // namespace app
