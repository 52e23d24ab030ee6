#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

namespace engine {

namespace {
// Any thread may report, so the sink and the seen texts are guarded.
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
LogSink& currentSink() {
  static LogSink sink;
  return sink;
}
std::atomic<std::uint64_t> g_errors{0};

void printToStderr(LogLevel level, std::string_view message) {
  std::fprintf(stderr, "%s: %.*s\n", level == LogLevel::Error ? "ERROR" : "WARNING",
               static_cast<int>(message.size()), message.data());
}

void deliver(LogLevel level, std::string_view message) {
  LogSink sink;
  {
    std::lock_guard lock(logMutex());
    sink = currentSink();
  }
  // called outside the lock: a sink may log in turn (a test's failure report)
  if (sink)
    sink(level, message);
  else
    printToStderr(level, message);
}
}  // namespace

LogSink setLogSink(LogSink sink) {
  std::lock_guard lock(logMutex());
  LogSink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

void logError(std::string_view message) {
  ++g_errors;
  deliver(LogLevel::Error, message);
}

void logWarning(std::string_view message) { deliver(LogLevel::Warning, message); }

void warnOnce(std::string_view message) {
  static std::unordered_set<std::string> seen;
  {
    std::lock_guard lock(logMutex());
    if (!seen.emplace(message).second) return;
  }
  deliver(LogLevel::Warning, message);
}

std::uint64_t errorCount() { return g_errors.load(); }

}  // namespace engine
