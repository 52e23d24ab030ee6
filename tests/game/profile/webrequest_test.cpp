// The test web requests against a small HTTP server started here (what a
// request does without one is tested with the engine, tests/engine/web).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/web/WebRequest.h"
#include "game/profile/TestRequests.h"
#include "tests/game/profile/LocalHttpServer.h"
#include "tests/game/profile/MenuTestWorld.h"

namespace {

// Runs the request component against a local server that answers as each test tells it to.
// Requests finish in real time while the world moves only by frames, so tests wait with runUntil,
// which steps frames until a text or a log line shows the outcome.
struct WebRequests : menutest::MenuTestWorld {
  LocalHttpServer server;
  engine::InputField* field = nullptr;
  game::TestRequests* geter = nullptr;

  void SetUp() override {
    MenuTestWorld::SetUp();
    makeCanvas();
    game::TestRequests::setServerAddress(server.address());
    auto& obj = uiObject("UserRecord", canvas);
    field = &obj.addComponent<engine::InputField>();
    field->setText("before");
    geter = &obj.addComponent<game::TestRequests>();
    frame();
  }
  void TearDown() override {
    // The address is shared by all TestRequests objects and outlives the test, so it is put back
    // before this server goes away.
    game::TestRequests::setServerAddress("http://127.0.0.1:8080");
    MenuTestWorld::TearDown();
  }

  // Frames until the condition holds, for at most a few seconds of real time.
  template <class Cond>
  bool runUntil(Cond cond) {
    // The limit is wall-clock time, since the answer comes from outside the world's frame clock;
    // the short sleep leaves the server time to work.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond() && std::chrono::steady_clock::now() < until) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more, so that a condition met by the very last frame still counts.
    return cond();
  }
  bool logged(const std::string& line) const {
    return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
  }
};

TEST_F(WebRequests, FetchShowsTheBodyAlsoForAnErrorStatus) {
  struct Case {
    int status;
    const char* reason;
    const char* body;
  };
  // The two bodies differ, so in the second pass the wait cannot be satisfied by the text left
  // from the first.
  for (const Case& c : {Case{200, "OK", R"({"name":"Quillon"})"}, Case{404, "Not Found", "no such user"}}) {
    server.answer(c.status, c.reason, c.body);
    geter->get();
    ASSERT_TRUE(runUntil([&] { return field->text() == c.body; })) << c.status << " gave " << field->text();
  }
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].path, "/user.json");
}

TEST_F(WebRequests, FetchFromAnUnreachableServerLeavesTheFieldAlone) {
  // a port nobody listens on: bind one, then close it
  int closedPort;
  {
    LocalHttpServer gone;
    // Takes what follows the last colon: an address ending in ":43210" gives 43210. The server
    // closes at the end of this block.
    closedPort = std::stoi(gone.address().substr(gone.address().rfind(':') + 1));
  }
  game::TestRequests::setServerAddress("http://127.0.0.1:" + std::to_string(closedPort));
  auto request = engine::web::get(game::TestRequests::serverAddress() + "/user.json");
  // A bare request first proves that this address really gives a network error, before the
  // component's handling of it is checked.
  ASSERT_TRUE(runUntil([&] { return request->poll(); }));
  EXPECT_TRUE(request->result().networkError);
  EXPECT_FALSE(request->result().error.empty());

  geter->get();
  ASSERT_TRUE(runUntil([&] { return !logLines.empty(); }));
  EXPECT_EQ(field->text(), "before");
  EXPECT_EQ(logLines[0].rfind("The user record could not be fetched: ", 0), 0u) << logLines[0];
}

TEST_F(WebRequests, RequestsNeverHoldTheFrameAndSeveralWaitTogether) {
  server.holdAnswers();
  server.answer(200, "OK", "late");
  geter->get();
  geter->get();
  auto started = std::chrono::steady_clock::now();
  run(0.5);  // 30 frames while the server sits on the answers
  // Half a second of game time may take up to 5 s of real time, ample for a slow machine. A
  // blocking request would never get this far, since the answers are released only afterwards.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(field->text(), "before");
  server.release();
  EXPECT_TRUE(runUntil([&] { return field->text() == "late"; }));
}

TEST_F(WebRequests, PostSendsTheFormWithJsonHeadersAndLogsTheOutcome) {
  geter->post();
  ASSERT_TRUE(runUntil([&] { return logged("Upload complete!"); }));
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/user.json");
  EXPECT_EQ(seen[0].body, "Name=Quillon&wt=Quillon");
  std::string head = seen[0].head;
  // Header names ignore case, so the head is lowered before the search. The unsigned char matters:
  // std::tolower is undefined for negative values.
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char ch) { return std::tolower(ch); });
  EXPECT_NE(head.find("content-type: application/json"), std::string::npos) << seen[0].head;
  EXPECT_NE(head.find("accept: application/json"), std::string::npos) << seen[0].head;

  // Without this the next wait would end at once on the earlier "Upload complete!".
  logLines.clear();
  server.answer(500, "Internal Server Error", "boom");
  geter->post();
  ASSERT_TRUE(runUntil([&] { return !logLines.empty(); }));
  EXPECT_EQ(logLines, std::vector<std::string>{"HTTP/1.1 500 Internal Server Error"});
}

TEST_F(WebRequests, AnAbandonedRequestLogsNothing) {
  server.holdAnswers();
  geter->post();
  // Waits until the server has the request, so that it is abandoned halfway and not before it was
  // sent.
  ASSERT_TRUE(runUntil([&] { return server.requests().size() == 1; }));
  geter->gameObject().setActive(false);  // the routine ends here
  frame();
  server.release();
  run(0.3);
  EXPECT_TRUE(logLines.empty());
}

}  // namespace
