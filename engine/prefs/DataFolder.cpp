/*
 * Picks the folder for game data by trying the environment, then the user database, then the
 * temporary folder. It creates the choice and returns it even when creation fails.
 */
#include "engine/prefs/PrefStore.h"

#include <pwd.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace engine::prefs {

namespace {
// The XDG rules ignore an unset, empty or relative value.
std::optional<std::filesystem::path> absoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> homeFolder() {
  if (auto home = absoluteFromEnv("HOME")) return home;
  // No HOME (started by a service manager): ask the user database.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it knows no limit; 16384 bytes are used then.
  std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  // The call also returns 0 when the user has no entry, so found must be checked too. pw_dir
  // points into buffer, hence the copy into a path before returning.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return std::filesystem::path(found->pw_dir);
  }
  return std::nullopt;
}
}  // namespace

std::filesystem::path defaultDataFolder() {
  std::filesystem::path folder;
  // A relative XDG_DATA_HOME counts as unset: with HOME=/home/u the result is
  // /home/u/.local/share/ludo.
  if (auto dataHome = absoluteFromEnv("XDG_DATA_HOME")) {
    folder = *dataHome / "ludo";
  } else if (auto home = homeFolder()) {
    folder = *home / ".local" / "share" / "ludo";
  } else {
    folder = std::filesystem::temp_directory_path() / "ludo";
    spdlog::warn("No home folder is known; game data goes to {} and may not last", folder.string());
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) spdlog::error("The data folder {} cannot be created: {}", folder.string(), ec.message());
  return folder;
}

}  // namespace engine::prefs
