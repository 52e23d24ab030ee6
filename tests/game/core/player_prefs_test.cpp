// The game's side of saving: a busy file is tried again, and the player hears once a run that
// saving is off, that saved progress was reset, or that a write was refused.

#include "game/core/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>

#include "engine/prefs/PrefStore.h"

using engine::prefs::WriteResult;
using game::PlayerPrefs;

namespace {

// A store whose next writes answer as told (then as a memory store does).
class ScriptedStore : public engine::prefs::MemoryPrefStore {
 public:
  std::deque<WriteResult> answers;
  int attempts = 0;
  int refusedBeginnings = 0;  // transactions refused before their writes run
  bool transaction(const std::function<void()>& writes) override {
    if (refusedBeginnings > 0) {
      --refusedBeginnings;
      return false;
    }
    return MemoryPrefStore::transaction(writes);
  }
  WriteResult setInt(std::string_view key, int32_t v) override {
    ++attempts;
    if (answers.empty()) return MemoryPrefStore::setInt(key, v);
    WriteResult answer = answers.front();
    answers.pop_front();
    if (answer == WriteResult::KeptForThisRun) MemoryPrefStore::setInt(key, v);
    return answer;
  }
};

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::setNoticeHandler([this](const std::string& text) { m_notices.push_back(text); });
  }
  void TearDown() override {
    PlayerPrefs::setNoticeHandler({});
    PlayerPrefs::install(nullptr);
  }
  std::vector<std::string> m_notices;
};

TEST_F(PlayerPrefsTest, ABusyFileIsTriedOnceMoreAndThenTheWriteIsSaved) {
  ScriptedStore store;
  PlayerPrefs::install(&store);
  store.answers = {WriteResult::Busy};
  EXPECT_EQ(PlayerPrefs::setInt("coin", 2000), WriteResult::Saved);
  EXPECT_EQ(store.attempts, 2);
  EXPECT_EQ(PlayerPrefs::getInt("coin"), 2000);
  EXPECT_TRUE(m_notices.empty());
}

TEST_F(PlayerPrefsTest, ARefusedWriteIsToldOnceForAsLongAsItLasts) {
  ScriptedStore store;
  PlayerPrefs::install(&store);
  store.answers = {WriteResult::Busy, WriteResult::Busy, WriteResult::DiskFull, WriteResult::DiskFull};
  EXPECT_EQ(PlayerPrefs::setInt("coin", 2000), WriteResult::Busy);
  EXPECT_EQ(PlayerPrefs::setInt("TotalTime", 61), WriteResult::DiskFull);
  EXPECT_EQ(PlayerPrefs::setInt("TotalTime", 62), WriteResult::DiskFull);
  EXPECT_EQ(PlayerPrefs::setInt("TotalTime", 63), WriteResult::Saved);
  EXPECT_EQ(PlayerPrefs::getInt("coin"), 0);  // the refused value is not pretended
  EXPECT_EQ(m_notices, (std::vector<std::string>{"Could not save: another program is using the save file",
                                                 "Could not save: the disk is full"}));
}

TEST_F(PlayerPrefsTest, ATransactionThatCouldNotBeginIsTriedOnceMoreThenTold) {
  ScriptedStore store;
  PlayerPrefs::install(&store);
  store.setInt("coin", 1000);
  auto stake = [] { PlayerPrefs::setInt("coin", PlayerPrefs::getInt("coin") - 100); };
  store.refusedBeginnings = 1;
  EXPECT_TRUE(PlayerPrefs::transaction(stake));
  EXPECT_EQ(PlayerPrefs::getInt("coin"), 900);  // once, not twice
  EXPECT_TRUE(m_notices.empty());
  store.refusedBeginnings = 2;
  EXPECT_FALSE(PlayerPrefs::transaction(stake));
  EXPECT_EQ(PlayerPrefs::getInt("coin"), 900);
  EXPECT_EQ(m_notices, (std::vector<std::string>{"Could not save: another program is using the save file"}));
}

// The real store, opened where no folder can be made: the player is told at start, once, and
// the run goes on with its values in memory.
TEST_F(PlayerPrefsTest, SavingOffAndAResetAreToldAtStartOnce) {
  PlayerPrefs::setNoticeHandler({});  // notices raised before the platform exists wait for it
  auto store = engine::prefs::SqlitePrefStore::open("/proc/self/no-such-folder/prefs.sqlite");
  ASSERT_FALSE(store->isPersistent());
  PlayerPrefs::install(store.get(), {true, true});
  EXPECT_EQ(PlayerPrefs::setInt("coin", 1000), WriteResult::KeptForThisRun);
  EXPECT_EQ(PlayerPrefs::getInt("coin"), 1000);
  PlayerPrefs::setNoticeHandler([this](const std::string& text) { m_notices.push_back(text); });
  PlayerPrefs::setInt("coin", 1100);
  EXPECT_EQ(m_notices,
            (std::vector<std::string>{"Saved progress was damaged and has been started over",
                                      "Saving is off: progress will be lost when the game closes"}));
}

}  // namespace
