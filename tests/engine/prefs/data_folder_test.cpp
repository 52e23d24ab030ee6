/*
 * Checks where defaultDataFolder puts the game's folder: under XDG_DATA_HOME when that is an
 * absolute path, otherwise under .local/share in HOME, creating it on the way. ScopedEnv changes
 * the variables for one scope; the environment belongs to the whole process, so the old values
 * must be back before another test runs.
 */
#include "engine/prefs/PrefStore.h"
#include "tests/engine/prefs/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    // Copied into a string, since the pointer from getenv may become invalid once setenv changes
    // the variable.
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  // Not copied, so the name must outlive this object; string literals do.
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(DefaultDataFolder, FollowsXdgDataHomeAndCreatesTheFolder) {
  TempDir dir;
  ScopedEnv xdg("XDG_DATA_HOME", (dir / "data").c_str());
  auto folder = engine::prefs::defaultDataFolder();
  EXPECT_EQ(folder, dir / "data" / "ludo");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(DefaultDataFolder, FallsBackToHomeWhenXdgDataHomeIsUnsetOrRelative) {
  TempDir dir;
  ScopedEnv home("HOME", dir.path().c_str());
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
    ScopedEnv unsetXdg("XDG_DATA_HOME", xdg);
    EXPECT_EQ(engine::prefs::defaultDataFolder(), dir / ".local/share/ludo") << (xdg ? xdg : "unset");
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / ".local/share/ludo"));
}

}  // namespace
