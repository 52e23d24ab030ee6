// What an operator reads from a running server: GET /metrics in the
// Prometheus text format and GET /healthz, on --metrics-port.

#include <signal.h>

#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/server/support/ServerProcess.hpp"
#include "tests/server/support/WireClient.hpp"

using namespace ludo;
using namespace ludo::testing;
using namespace ludo::wire::rooms;

namespace {

// The value of one sample ("name{labels} value"), or -1 when the text has none.
double sample(const std::string& text, const std::string& nameAndLabels) {
  const std::string line = "\n" + nameAndLabels + " ";
  const auto at = text.find(line);
  if (at == std::string::npos) return -1;
  return std::stod(text.substr(at + line.size()));
}

}  // namespace

TEST(Ops, MetricsCountRoomsMembersTrafficAndRefusalsAndHealthSaysWhenItDrains) {
  ServerProcess server{{"--metrics-port", "0", "--threads", "2", "--drain-seconds", "30"}};
  ASSERT_NE(server.metricsPort(), 0);
  auto health = server.get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200u);
  EXPECT_EQ(health->body, "ok\n");

  WireClient a, b;
  ASSERT_TRUE(a.connect(server.roomsPort()));
  ASSERT_TRUE(b.connect(server.roomsPort()));
  a.helloRooms("Guest1");
  b.helloRooms("Guest2");
  for (WireClient* c : {&a, &b}) {
    c->send(JoinOrCreateRoom{2, "4821", {true, true, 2, {}}, {}});
    c->expectRooms<JoinedRoom>();
  }
  a.send(JoinRoom{3, "another", {}});  // already in a room: refused with AlreadyInRoom (11)
  a.expectRooms<wire::Error>();

  auto metrics = server.get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->status, 200u);
  const std::string& text = metrics->body;
  EXPECT_NE(text.find("# TYPE ludo_rooms gauge"), std::string::npos) << text;
  EXPECT_EQ(sample(text, "ludo_rooms"), 1);
  EXPECT_EQ(sample(text, "ludo_room_members"), 2);
  EXPECT_EQ(sample(text, "ludo_connections{service=\"rooms\"}"), 2);
  EXPECT_EQ(sample(text, "ludo_draining"), 0);
  // Summed over the threads: two Hellos, two entries and the refused join received; more sent.
  double received = 0, sent = 0, alreadyInRoom = 0;
  const std::regex perThread(
      R"(ludo_(messages_received|messages_sent|errors_sent)_total\{service="rooms",thread="\d+"(,code="11")?\} (\d+))");
  for (std::sregex_iterator it(text.begin(), text.end(), perThread), end; it != end; ++it) {
    const double n = std::stod((*it)[3]);
    if ((*it)[1] == "messages_received") received += n;
    if ((*it)[1] == "messages_sent") sent += n;
    if ((*it)[1] == "errors_sent" && (*it)[2].matched) alreadyInRoom += n;
  }
  EXPECT_EQ(received, 5);
  EXPECT_GE(sent, 5);
  EXPECT_EQ(alreadyInRoom, 1);
  EXPECT_EQ(server.get("/elsewhere")->status, 404u);

  // Draining, the balancer is told to send nobody new, while the room goes on.
  kill(server.pid(), SIGTERM);
  for (int attempt = 0; attempt < 100 && server.get("/healthz")->status == 200; ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  health = server.get("/healthz");
  EXPECT_EQ(health->status, 503u);
  EXPECT_EQ(health->body, "draining\n");
  EXPECT_EQ(sample(server.get("/metrics")->body, "ludo_draining"), 1);
  for (WireClient* c : {&a, &b}) {
    c->send(LeaveRoom{4, false});
    c->expectRooms<LeftRoom>();
  }
  EXPECT_EQ(server.stop(0, std::chrono::seconds(3)), 0);
}
