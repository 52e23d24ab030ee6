// What a web request does without a server; the game's tests talk to a real
// one (tests/game/profile).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/web/WebRequest.h"

namespace {

// Checks how web requests fail without a server and how form fields are escaped. A request only
// moves on when polled, so pollUntilDone polls it every 2 ms and gives up after 10 seconds, which
// makes a stuck request fail its test instead of hanging it.
bool pollUntilDone(engine::web::Request& request) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!request.poll() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return request.done();
}

TEST(WebRequest, OnlyPlainWebAddressesAreFollowed) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "not an address"}) {
    auto request = engine::web::get(url);
    ASSERT_TRUE(pollUntilDone(*request)) << url;
    EXPECT_TRUE(request->result().networkError) << url;
    EXPECT_FALSE(request->result().error.empty()) << url;
    EXPECT_TRUE(request->result().body.empty()) << url;
  }
}

TEST(WebRequest, FormBodiesAreEscaped) {
  // A space becomes %20 rather than a plus sign, and an & or = inside a value is escaped, so
  // neither can be taken for a separator between fields.
  EXPECT_EQ(engine::web::formEncode({{"Name", "Quillon"}, {"wt", "a b&c=d"}}),
            "Name=Quillon&wt=a%20b%26c%3Dd");
  EXPECT_EQ(engine::web::formEncode({}), "");
}

}  // namespace
