/*
 * Swaps the engine's log sink for a recording one and checks which messages reach it, and how
 * often. Each test keeps a Collected alive for its whole body, so the lines it causes land in that
 * object and the former sink returns at the end of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace {

// Collects what reaches the sink while it lives, warnings and errors alike.
struct Collected {
  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  engine::LogSink previous;
  Collected() {
    // The sink holds this object's address, so a Collected must stay where it was built until its
    // destructor runs.
    previous = engine::setLogSink([this](engine::LogLevel level, std::string_view text) {
      lines.emplace_back(level, std::string(text));
    });
  }
  ~Collected() { engine::setLogSink(std::move(previous)); }
};

TEST(Log, AWarningAboutMissingWiringIsPrintedOncePerText) {
  Collected seen;
  for (int frame = 0; frame < 3; ++frame) {
    engine::warnOnce("log test: the label is not set");
    engine::warnOnce("log test: the box is missing");
  }
  ASSERT_EQ(seen.lines.size(), 2u);
  EXPECT_EQ(seen.lines[0].second, "log test: the label is not set");
  EXPECT_EQ(seen.lines[1].second, "log test: the box is missing");
  EXPECT_EQ(seen.lines[0].first, engine::LogLevel::Warning);
}

TEST(Log, ErrorsAreCountedAndReachTheSink) {
  Collected seen;
  // The counter may already hold earlier errors, so only the difference counts.
  auto before = engine::errorCount();
  engine::logError("log test: one");
  engine::logError("log test: one");
  engine::logWarning("log test: a warning is not an error");
  EXPECT_EQ(engine::errorCount(), before + 2);
  ASSERT_EQ(seen.lines.size(), 3u);
  EXPECT_EQ(seen.lines[1], std::make_pair(engine::LogLevel::Error, std::string("log test: one")));
}

}  // namespace
