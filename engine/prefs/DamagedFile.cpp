/*
 * Renames a damaged file and its SQLite companions to a name not yet in use. The name is chosen
 * first, then the main file moves, then the companions, and the first failure ends the work.
 */
#include "engine/prefs/DamagedFile.h"

#include <fmt/format.h>

#include <ctime>
#include <system_error>

namespace engine::prefs::detail {

namespace {
std::string localTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path result = file;
  result += suffix;
  return result;
}

// Each number is added to the base, not to the last candidate, so the names run "-2", "-3". A
// leftover "-wal" also makes a name taken, or it would end up beside the wrong database.
std::filesystem::path freeTarget(const std::filesystem::path& file) {
  std::filesystem::path base = withSuffix(file, ".damaged-" + localTimestamp());
  std::filesystem::path candidate = base;
  std::error_code ec;
  auto taken = [&ec](const std::filesystem::path& path) {
    return std::filesystem::exists(path, ec) || std::filesystem::exists(withSuffix(path, "-wal"), ec);
  };
  for (int n = 2; taken(candidate); ++n) candidate = withSuffix(base, fmt::format("-{}", n));
  return candidate;
}
}  // namespace

MoveAsideResult moveAside(const std::filesystem::path& file) {
  MoveAsideResult result;
  result.target = freeTarget(file);
  std::error_code ec;
  std::filesystem::rename(file, result.target, ec);
  if (ec) {
    result.error = ec.message();
    return result;
  }
  for (std::string_view companion : {"-wal", "-shm"}) {
    std::filesystem::path from = withSuffix(file, companion);
    // A companion may be absent, which is no failure.
    if (!std::filesystem::exists(from, ec)) continue;
    std::filesystem::rename(from, withSuffix(result.target, companion), ec);
    if (ec) {
      // The main file has already moved and is not moved back: moved stays false while target
      // tells where it is.
      result.error = fmt::format("the file went to {}, but {} could not follow it: {}",
                                 result.target.string(), from.string(), ec.message());
      return result;
    }
  }
  result.moved = true;
  return result;
}

}  // namespace engine::prefs::detail
