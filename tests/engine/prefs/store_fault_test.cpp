// The store under the faults players meet: the game killed at any moment (even while the store is
// first made), a full disk, another program holding the file, and files damaged in ways SQLite's
// own quick check does not see. Whatever a setter reported Saved must still be there afterwards.

#include "engine/prefs/PrefStore.h"
#include "tests/engine/prefs/StoreTestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <random>
#include <thread>

using engine::prefs::PrefType;
using engine::prefs::SqlitePrefStore;
using engine::prefs::WriteResult;
using namespace store_test;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

class StoreFaultTest : public ::testing::Test {
 protected:
  TempDir m_dir;
  fs::path m_file = m_dir / "prefs.sqlite";
};

// Everything a store holds, for comparing two of them.
std::map<std::string, std::string> contents(SqlitePrefStore& store) {
  std::map<std::string, std::string> all;
  for (const auto& key : store.keys()) {
    switch (*store.typeOf(key)) {
      case PrefType::Int: all[key] = "int " + std::to_string(store.getInt(key)); break;
      case PrefType::Float: all[key] = "float " + std::to_string(store.getFloat(key)); break;
      case PrefType::String: all[key] = "string " + store.getString(key); break;
    }
  }
  return all;
}

// The lines a writer printed before it died: the values the store reported Saved.
std::vector<int32_t> savedValues(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  std::vector<int32_t> values;
  size_t start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {  // a cut last line is not counted
    values.push_back(std::stoi(text.substr(start, end - start)));
    start = end + 1;
  }
  return values;
}

struct Writer {
  pid_t pid = -1;
  int output = -1;
};

Writer startCounting(const fs::path& file) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  pid_t pid = startWriter({file.string(), "count", "coin", "5"}, fds[1]);
  close(fds[1]);
  return {pid, fds[0]};
}

void removeStoreFiles(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
}

bool anyTemporaryLeft(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("prefs.sqlite.new-")) return true;
  }
  return false;
}

// A writer counts "coin" up (and every fifth value also rewrites a name) and is killed at a
// random moment: during its start and the store's first creation in every fourth round, while it
// writes in the others. The next start must find a working store on disk holding at least the
// last value it reported Saved.
TEST_F(StoreFaultTest, KillsAtRandomMomentsLoseNoSavedWrite) {
  // How long a writer takes to start and save its first value, to aim the early kills.
  Writer probe = startCounting(m_file);
  ASSERT_GT(probe.pid, 0);
  auto started = Clock::now();
  char first;
  ASSERT_EQ(read(probe.output, &first, 1), 1);
  // A loaded machine can make one start slow; the aim need not follow it far.
  auto startup = std::min(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started),
                          std::chrono::microseconds(200000));
  kill(probe.pid, SIGKILL);
  waitForExit(probe.pid);
  close(probe.output);
  removeStoreFiles(m_dir.path());

  std::mt19937 random(20261224);
  constexpr int kKills = 48;
  int32_t stored = 0;
  int killedWhileCreating = 0;
  size_t savedWrites = 0;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    bool fresh = round % 4 == 0;
    if (fresh) {
      removeStoreFiles(m_dir.path());
      stored = 0;
    }
    Writer writer = startCounting(m_file);
    ASSERT_GT(writer.pid, 0);
    auto spread = fresh ? startup * 5 / 4 : std::chrono::microseconds(30000);
    auto offset = fresh ? std::chrono::microseconds(0) : startup;
    std::this_thread::sleep_for(offset + std::chrono::microseconds(std::uniform_int_distribution<int64_t>(
                                             0, spread.count())(random)));
    kill(writer.pid, SIGKILL);
    ASSERT_EQ(waitForExit(writer.pid), 128 + SIGKILL) << "the writer stopped on its own: a write failed";
    std::vector<int32_t> saved = savedValues(writer.output);
    close(writer.output);
    savedWrites += saved.size();
    if (fresh && anyTemporaryLeft(m_dir.path())) ++killedWhileCreating;

    auto store = SqlitePrefStore::open(m_file);
    ASSERT_TRUE(store->isPersistent()) << store->messages().at(0);
    ASSERT_TRUE(store->messages().empty()) << store->messages()[0];
    int32_t coin = store->getInt("coin");
    int32_t lastSaved = saved.empty() ? stored : saved.back();
    ASSERT_GE(coin, lastSaved);
    ASSERT_LE(coin, lastSaved + 1);  // the one write under way may have made it
    int32_t lastName = coin - coin % 5;
    if (coin % 5 != 0 && lastName > 0) {  // the name written with that value was done before it
      EXPECT_EQ(store->getString("name" + std::to_string(lastName % 7)), "Guest" + std::to_string(lastName));
    }
    EXPECT_FALSE(anyTemporaryLeft(m_dir.path()));
    stored = coin;
  }
  std::cout << "[ info ] " << savedWrites << " saved writes over " << kKills << " kills, "
            << killedWhileCreating << " of them while the store was being created; a start takes about "
            << startup.count() / 1000 << " ms\n";
}

// A build that made the store in place and was killed meanwhile left a rollback journal; a
// read-only look at such a file is refused, which once kept the game in memory for good.
TEST_F(StoreFaultTest, JournalOfACreationCutShortIsRolledBack) {
  ASSERT_EQ(waitForExit(startWriter({m_file.string(), "half-create", "-", "-"})), 128 + SIGKILL);
  ASSERT_TRUE(fs::exists(m_dir / "prefs.sqlite-journal"));
  sqlite3* probe = nullptr;
  ASSERT_EQ(sqlite3_open_v2(m_file.c_str(), &probe, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_extended_result_codes(probe, 1);
  EXPECT_EQ(sqlite3_exec(probe, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr),
            SQLITE_READONLY_ROLLBACK);
  sqlite3_close(probe);

  auto store = SqlitePrefStore::open(m_file);

  ASSERT_TRUE(store->isPersistent()) << store->messages().at(0);
  EXPECT_TRUE(store->messages().empty());
  EXPECT_TRUE(store->keys().empty());  // the unfinished creation is undone, not half kept
  EXPECT_EQ(store->setInt("coin", 1000), WriteResult::Saved);
  store.reset();
  EXPECT_FALSE(fs::exists(m_dir / "prefs.sqlite-journal"));
  EXPECT_EQ(SqlitePrefStore::open(m_file)->getInt("coin"), 1000);
}

TEST_F(StoreFaultTest, WriteBlockedByAnotherProgramPastTheWaitSaysBusy) {
  auto store = SqlitePrefStore::open(m_file);
  ASSERT_EQ(store->setInt("coin", 1000), WriteResult::Saved);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(m_file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  EXPECT_EQ(store->setInt("coin", 2000), WriteResult::Busy);
  EXPECT_EQ(store->deleteKey("coin"), WriteResult::Busy);
  EXPECT_EQ(store->getInt("coin"), 1000);  // reading is not blocked, and nothing changed

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(store->setInt("coin", 2000), WriteResult::Saved);
  EXPECT_EQ(SqlitePrefStore::open(m_file)->getInt("coin"), 2000);
}

// A small disk of its own, in a mount namespace of this test process alone, so nothing is left
// mounted whatever happens to the test.
class FullDiskTest : public StoreFaultTest {
 protected:
  void SetUp() override {
    if (unshare(CLONE_NEWNS) != 0) {
      GTEST_SKIP() << "no private mount namespace for a small disk (" << std::strerror(errno)
                   << "); this needs root, as in CI";
    }
    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    fs::create_directory(m_disk);
    if (mount("tmpfs", m_disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "a small tmpfs cannot be mounted (" << std::strerror(errno) << ")";
    }
    m_mounted = true;
  }
  void TearDown() override {
    if (m_mounted) umount2(m_disk.c_str(), MNT_DETACH);
  }
  // Takes what room is left, in pieces so that the disk is really full to the last page.
  void fillTheDisk() {
    std::ofstream filler(m_disk / "filler", std::ios::binary);
    std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {}
    filler.clear();
    std::string byte(1, 'f');
    while (filler.write(byte.data(), 1) && filler.flush()) {}
  }

  fs::path m_disk = m_dir / "disk";
  fs::path m_store = m_disk / "prefs.sqlite";
  bool m_mounted = false;
};

TEST_F(FullDiskTest, WritesThatFindNoRoomSaySoAndEverySavedOneIsKept) {
  auto store = SqlitePrefStore::open(m_store);
  ASSERT_TRUE(store->isPersistent());
  ASSERT_EQ(store->setInt("coin", 1000), WriteResult::Saved);
  fillTheDisk();

  // The coin write may still fit in what the log gives back; either way the answer is the truth.
  WriteResult coinWrite = store->setInt("coin", 2000);
  std::map<std::string, std::string> saved;
  std::string big(3000, 'v');
  int refused = 0;
  for (int i = 0; i < 60; ++i) {
    std::string key = "big" + std::to_string(i);
    WriteResult result = store->setString(key, big);
    if (result == WriteResult::Saved) {
      saved[key] = big;
    } else {
      EXPECT_EQ(result, WriteResult::DiskFull);
      EXPECT_FALSE(store->hasKey(key));
      ++refused;
    }
  }
  EXPECT_GT(refused, 0) << "the disk never filled up";
  EXPECT_EQ(store->getInt("coin"), coinWrite == WriteResult::Saved ? 2000 : 1000);
  store.reset();

  fs::remove(m_disk / "filler");
  auto reopened = SqlitePrefStore::open(m_store);
  ASSERT_TRUE(reopened->isPersistent());
  EXPECT_TRUE(reopened->messages().empty());
  EXPECT_EQ(reopened->getInt("coin"), coinWrite == WriteResult::Saved ? 2000 : 1000);
  for (const auto& [key, value] : saved) EXPECT_EQ(reopened->getString(key), value) << key;
  EXPECT_EQ(reopened->setInt("coin", 3000), WriteResult::Saved);  // works again once there is room
}

// A store as the game leaves it, with every kind of value.
void gameLikeStore(const fs::path& file) {
  auto store = SqlitePrefStore::open(file);
  const std::pair<const char*, int32_t> ints[] = {
      {"coin", 1000},   {"played", 12},   {"wins", 5},         {"loss", 7},     {"sound", 1},
      {"music", 1},     {"vibration", 0}, {"LUDO", 2},         {"DICE", 1},     {"TOKEN", 3},
      {"FirstTime", 1}, {"Is_Update", 1}, {"TotalTime", 3600}, {"UserIcon", 4}, {"PlusIcon", 3},
      {"Year", 2026},   {"Month", 12},    {"Date", 24},        {"LUDO2", 0},    {"DICE2", 0}};
  for (const auto& [key, value] : ints) store->setInt(key, value);
  for (int i = 1; i <= 5; ++i) store->setFloat("Rank_" + std::to_string(i), 0.15f * static_cast<float>(i));
  store->setString("userID", "Guest4821");
  store->setString("icon", "Icon_3");
  store->setString("avtar", "Avtar_2");
}

// Single flipped bytes, half anywhere and half in the last kilobyte of a page, where SQLite keeps
// the rows. Each must either leave every value as it was or be reported and moved aside: never a
// changed or lost value without a word, and never a store that stops saving.
TEST_F(StoreFaultTest, NoSingleByteFlipChangesAValueUnnoticed) {
  fs::path original = m_dir / "original.sqlite";
  gameLikeStore(original);
  const std::string bytes = readBytes(original);
  ASSERT_EQ(bytes.size() % 4096, 0u);
  std::map<std::string, std::string> expected = contents(*SqlitePrefStore::open(original));
  const size_t pages = bytes.size() / 4096;

  std::mt19937 random(1224);
  constexpr int kFlips = 300;
  int caught = 0, unchanged = 0;
  fs::path place = m_dir / "flip";
  for (int i = 0; i < kFlips; ++i) {
    size_t offset = i % 2 == 0 ? random() % bytes.size() : (random() % pages) * 4096 + 3072 + random() % 1024;
    auto mask = static_cast<char>(1 + random() % 255);
    std::string damaged = bytes;
    damaged[offset] = static_cast<char>(damaged[offset] ^ mask);
    fs::remove_all(place);
    fs::create_directory(place);
    writeBytes(place / "prefs.sqlite", damaged);

    auto store = SqlitePrefStore::open(place / "prefs.sqlite");

    SCOPED_TRACE("byte " + std::to_string(offset) + " ^ " + std::to_string(static_cast<unsigned char>(mask)));
    ASSERT_TRUE(store->isPersistent()) << store->messages().at(0);
    if (store->wasReset()) {
      EXPECT_TRUE(containsText(store->messages(), "damaged"));
      ++caught;
    } else {
      ASSERT_EQ(contents(*store), expected) << "a value changed without a word";
      ++unchanged;
    }
  }
  std::cout << "[ info ] " << kFlips << " flips: " << caught << " reported and moved aside, " << unchanged
            << " changed no value\n";
}

// Damage while the game runs (another program writing into the file) is not read as a value.
TEST_F(StoreFaultTest, ValueChangedBehindTheStoreReadsAsAbsentAndIsCaughtAtTheNextStart) {
  auto store = SqlitePrefStore::open(m_file);
  store->setInt("coin", 1000);
  store->setString("\x1b[31mred", "x");
  runSql(m_file, "UPDATE prefs SET value = 990000 WHERE key = 'coin'");
  EXPECT_EQ(store->getInt("coin"), 0);
  EXPECT_FALSE(store->hasKey("coin"));
  runSql(m_file, "UPDATE prefs SET value = 'y' WHERE key = char(27) || '[31mred'");
  store.reset();

  auto reopened = SqlitePrefStore::open(m_file);
  EXPECT_TRUE(reopened->wasReset());
  ASSERT_EQ(reopened->messages().size(), 1u);
  const std::string& message = reopened->messages()[0];
  EXPECT_NE(message.find("checksum"), std::string::npos) << message;
  EXPECT_EQ(message.find('\x1b'), std::string::npos) << "a byte from the file reached the log unescaped";
}

}  // namespace
