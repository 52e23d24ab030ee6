#include "game/core/PlayerPrefs.h"

#include <set>
#include <vector>

#include "engine/prefs/PrefStore.h"

namespace game {

using engine::prefs::WriteResult;

namespace {
engine::prefs::PrefStore* g_store = nullptr;
std::function<void(const std::string&)> g_showNotice;
std::vector<std::string> g_waitingNotices;
std::set<std::string, std::less<>> g_noticesGiven;  // each once a run: the play time is saved every second

// The store already waits 1 s for a busy file; one more try covers a longer moment of another
// program's work without freezing the game for long.
constexpr int kBusyRetries = 1;

constexpr std::string_view kSavingOff = "Saving is off: progress will be lost when the game closes";
constexpr std::string_view kWasReset = "Saved progress was damaged and has been started over";

engine::prefs::PrefStore& fallback() {
  static engine::prefs::MemoryPrefStore memory;
  return memory;
}

void notice(std::string_view text) {
  if (!g_noticesGiven.emplace(text).second) return;
  if (g_showNotice) {
    g_showNotice(std::string(text));
  } else {
    g_waitingNotices.emplace_back(text);
  }
}

std::string_view noticeFor(WriteResult result) {
  switch (result) {
    case WriteResult::Saved: break;
    case WriteResult::KeptForThisRun: return kSavingOff;
    case WriteResult::Busy: return "Could not save: another program is using the save file";
    case WriteResult::DiskFull: return "Could not save: the disk is full";
    case WriteResult::Failed: break;
  }
  return "Could not save your progress";
}

int g_refusedWrites = 0;  // writes told to the player as refused, for transaction()

template <class Write>
WriteResult save(Write write) {
  WriteResult result = write();
  for (int i = 0; i < kBusyRetries && result == WriteResult::Busy; ++i) result = write();
  if (result != WriteResult::Saved && result != WriteResult::KeptForThisRun) ++g_refusedWrites;
  if (result != WriteResult::Saved) notice(noticeFor(result));
  return result;
}
}  // namespace

void PlayerPrefs::install(engine::prefs::PrefStore* store, StoreAtStart start) {
  g_store = store;
  g_noticesGiven.clear();
  g_waitingNotices.clear();
  if (start.wasReset) notice(kWasReset);
  if (start.savingOff) notice(kSavingOff);
}

engine::prefs::PrefStore& PlayerPrefs::store() { return g_store ? *g_store : fallback(); }

void PlayerPrefs::setNoticeHandler(std::function<void(const std::string&)> show) {
  g_showNotice = std::move(show);
  if (!g_showNotice) return;
  std::vector<std::string> waiting = std::move(g_waitingNotices);
  g_waitingNotices.clear();
  for (const auto& text : waiting) g_showNotice(text);
}

// An absent key reads as the fallback value; a present one as stored.
int PlayerPrefs::getInt(std::string_view key, int otherwise) {
  return store().hasKey(key) ? store().getInt(key) : otherwise;
}
WriteResult PlayerPrefs::setInt(std::string_view key, int value) {
  return save([&] { return store().setInt(key, value); });
}
float PlayerPrefs::getFloat(std::string_view key, float otherwise) {
  return store().hasKey(key) ? store().getFloat(key) : otherwise;
}
WriteResult PlayerPrefs::setFloat(std::string_view key, float value) {
  return save([&] { return store().setFloat(key, value); });
}
std::string PlayerPrefs::getString(std::string_view key, std::string_view otherwise) {
  return store().hasKey(key) ? store().getString(key) : std::string(otherwise);
}
WriteResult PlayerPrefs::setString(std::string_view key, std::string_view value) {
  return save([&] { return store().setString(key, value); });
}
bool PlayerPrefs::hasKey(std::string_view key) { return store().hasKey(key); }
WriteResult PlayerPrefs::deleteKey(std::string_view key) {
  return save([&] { return store().deleteKey(key); });
}

bool PlayerPrefs::transaction(const std::function<void()>& writes) {
  bool ran = false;
  auto run = [&] {
    ran = true;
    writes();
  };
  int refusedBefore = g_refusedWrites;
  bool kept = store().transaction(run);
  // Not begun: another program held the file past the store's wait. The writes never ran, so
  // running them once more is safe, as for a single write.
  for (int i = 0; i < kBusyRetries && !kept && !ran; ++i) kept = store().transaction(run);
  // A refused write inside has told the player already; a refused beginning or commit has not.
  if (!kept && g_refusedWrites == refusedBefore) {
    notice(noticeFor(ran ? WriteResult::Failed : WriteResult::Busy));
  }
  return kept;
}

}  // namespace game
