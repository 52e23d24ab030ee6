// The SQLite store's own duties: what survives a restart, sharing a file with another
// process, and never stopping the game over a bad file or a closed folder.

#include "engine/prefs/PrefStore.h"
#include "engine/prefs/StoreSchema.h"
#include "tests/engine/prefs/TempDir.h"

#include "tests/engine/prefs/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>

using engine::prefs::PrefType;
using engine::prefs::SqlitePrefStore;
using engine::prefs::WriteResult;
using namespace store_test;
namespace fs = std::filesystem;

namespace {

// What a run of the game sees when it opens a store in a place that may refuse it, as text, so a
// child process running as another user can report it.
struct SeenAtOpen {
  bool persistent = false;
  int32_t coinAtOpen = 0;
  WriteResult setResult = WriteResult::Failed;
  int32_t coinAfterSet = 0;
  std::vector<std::string> messages;

  static std::string observe(const fs::path& file) {
    auto store = SqlitePrefStore::open(file);
    std::ostringstream out;
    out << store->isPersistent() << ' ' << store->getInt("coin") << ' ';
    out << static_cast<int>(store->setInt("coin", 10)) << ' ' << store->getInt("coin") << '\n';
    for (const auto& message : store->messages()) out << message << '\n';
    return out.str();
  }
  static SeenAtOpen parse(const std::string& text) {
    SeenAtOpen seen;
    std::istringstream in(text);
    int result = 0;
    in >> seen.persistent >> seen.coinAtOpen >> result >> seen.coinAfterSet;
    seen.setResult = static_cast<WriteResult>(result);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) seen.messages.push_back(line);
    return seen;
  }
};

class SqlitePrefStoreTest : public ::testing::Test {
 protected:
  TempDir m_dir;
  fs::path m_file = m_dir / "prefs.sqlite";
};

TEST_F(SqlitePrefStoreTest, ValuesAndTypesSurviveReopening) {
  {
    auto store = SqlitePrefStore::open(m_file);
    store->setInt("coin", -250);
    store->setFloat("Rank_2", 0.75f);
    store->setString("userID", "Guest1234");
    store->setInt("username", 1);
    store->deleteKey("username");
  }
  auto store = SqlitePrefStore::open(m_file);
  EXPECT_TRUE(store->messages().empty());
  EXPECT_EQ(store->getInt("coin"), -250);
  EXPECT_EQ(store->getFloat("Rank_2"), 0.75f);
  EXPECT_EQ(store->getString("userID"), "Guest1234");
  EXPECT_EQ(store->typeOf("Rank_2"), PrefType::Float);
  EXPECT_FALSE(store->hasKey("username"));
}

TEST_F(SqlitePrefStoreTest, FileIsKeptInWriteAheadLogMode) {
  SqlitePrefStore::open(m_file)->setInt("coin", 1);
  EXPECT_EQ(queryText(m_file, "PRAGMA journal_mode"), "wal");
}

TEST_F(SqlitePrefStoreTest, WriteInAnotherProcessIsSeenWithoutReopening) {
  auto store = SqlitePrefStore::open(m_file);
  store->setInt("coin", 100);
  ASSERT_EQ(store->getInt("coin"), 100);
  ASSERT_EQ(waitForExit(startWriter({m_file.string(), "int", "coin", "250"})), 0);
  ASSERT_EQ(waitForExit(startWriter({m_file.string(), "int", "wins", "3"})), 0);
  EXPECT_EQ(store->getInt("coin"), 250);
  EXPECT_EQ(store->getInt("wins"), 3);
  EXPECT_EQ(store->keys(), (std::vector<std::string>{"coin", "wins"}));
}

TEST_F(SqlitePrefStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
  auto store = SqlitePrefStore::open(m_file);
  constexpr int kEach = 400;
  pid_t other = startWriter({m_file.string(), "fill", "theirs_", std::to_string(kEach)});
  ASSERT_GT(other, 0);
  for (int i = 0; i < kEach; ++i) store->setInt("mine_" + std::to_string(i), i);
  ASSERT_EQ(waitForExit(other), 0);
  EXPECT_EQ(store->keys().size(), 2u * kEach);
  EXPECT_EQ(store->getInt("theirs_399"), 399);
  EXPECT_EQ(store->getInt("mine_399"), 399);
}

TEST_F(SqlitePrefStoreTest, WriteSurvivesTheWriterBeingKilled) {
  SqlitePrefStore::open(m_file)->setInt("coin", 1);  // the file exists before the crash
  ASSERT_EQ(waitForExit(startWriter({m_file.string(), "crash", "coin", "900"})), 128 + SIGKILL);
  auto store = SqlitePrefStore::open(m_file);
  EXPECT_TRUE(store->messages().empty());
  EXPECT_EQ(store->getInt("coin"), 900);
}

TEST_F(SqlitePrefStoreTest, TransactionCutShortByAKillKeepsNoneOfItsWrites) {
  {
    auto store = SqlitePrefStore::open(m_file);
    store->setInt("coin", 1);
    store->setInt("coin2", 1);
  }
  ASSERT_EQ(waitForExit(startWriter({m_file.string(), "crashin", "coin", "900"})), 128 + SIGKILL);
  auto store = SqlitePrefStore::open(m_file);
  EXPECT_TRUE(store->messages().empty());
  EXPECT_EQ(store->getInt("coin"), 1);
  EXPECT_EQ(store->getInt("coin2"), 1);
  store->setInt("coin", 5);  // the file takes writes again at once
  EXPECT_EQ(store->getInt("coin"), 5);
}

TEST_F(SqlitePrefStoreTest, TransactionThatCannotTakeTheLockSaysSoAndWritesNothing) {
  auto store = SqlitePrefStore::open(m_file);
  store->setInt("coin", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(m_file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  bool ran = false;
  EXPECT_FALSE(store->transaction([&] {
    ran = true;
    store->setInt("coin", 2);
  }));
  EXPECT_FALSE(ran);  // the writes never started
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(store->getInt("coin"), 1);
  EXPECT_TRUE(store->transaction([&] { store->setInt("coin", 3); }));
  EXPECT_EQ(store->getInt("coin"), 3);
}

// Ways a file in the store's place can be unusable; each must be moved aside intact.
struct DamagedCase {
  const char* name;
  void (*make)(const fs::path& file);
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

void garbage(const fs::path& file) {
  std::string bytes(8192, '\0');
  uint32_t x = 12345;
  for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  writeBytes(file, bytes);
}

void foreignDatabase(const fs::path& file) {
  runSql(file, "CREATE TABLE scores (name TEXT, points INT); INSERT INTO scores VALUES ('a', 1)");
}

void prefsTableOfAnotherLayout(const fs::path& file) {
  SqlitePrefStore::open(file)->setInt("coin", 5);  // our marks on the file, then a wrong table
  runSql(file, "DROP TABLE prefs; CREATE TABLE prefs (key TEXT PRIMARY KEY, value)");
}

void unknownFormatVersion(const fs::path& file) {
  SqlitePrefStore::open(file)->setInt("coin", 5);
  runSql(file, "PRAGMA user_version = 9");
}

void truncatedStore(const fs::path& file) {
  {
    auto store = SqlitePrefStore::open(file);
    for (int i = 0; i < 2000; ++i) store->setString("key" + std::to_string(i), "value");
  }
  std::string bytes = readBytes(file);
  writeBytes(file, bytes.substr(0, bytes.size() / 2));
}

// The last byte of a page usually belongs to the first row written: cut, it read back as 0, and
// a stored 1000 came back as 768.
void cutShortByOneByte(const fs::path& file) {
  SqlitePrefStore::open(file)->setInt("coin", 1000);
  std::string bytes = readBytes(file);
  writeBytes(file, bytes.substr(0, bytes.size() - 1));
}

// A value changed without its checksum (by another program, or a flipped byte).
void valueChangedBehindItsChecksum(const fs::path& file) {
  SqlitePrefStore::open(file)->setInt("coin", 1000);
  runSql(file, "UPDATE prefs SET value = 768 WHERE key = 'coin'");
}

class DamagedFileTest : public SqlitePrefStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, IsMovedAsideIntactAndAFreshStoreIsUsed) {
  GetParam().make(m_file);
  const std::string original = readBytes(m_file);

  auto store = SqlitePrefStore::open(m_file);

  ASSERT_TRUE(store->isPersistent());
  EXPECT_TRUE(store->wasReset());
  std::vector<fs::path> moved = movedAside(m_dir.path());
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(readBytes(moved[0]), original);
  ASSERT_EQ(store->messages().size(), 1u);
  EXPECT_TRUE(containsText(store->messages(), "damaged")) << store->messages()[0];
  EXPECT_TRUE(containsText(store->messages(), moved[0].string())) << store->messages()[0];
  EXPECT_TRUE(store->keys().empty());
  store->setInt("coin", 1000);
  store.reset();

  auto reopened = SqlitePrefStore::open(m_file);
  EXPECT_TRUE(reopened->messages().empty());
  EXPECT_EQ(reopened->getInt("coin"), 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFileTest,
    ::testing::Values(DamagedCase{"GarbageBytes", garbage}, DamagedCase{"ForeignDatabase", foreignDatabase},
                      DamagedCase{"PrefsTableOfAnotherLayout", prefsTableOfAnotherLayout},
                      DamagedCase{"UnknownFormatVersion", unknownFormatVersion},
                      DamagedCase{"TruncatedStore", truncatedStore},
                      DamagedCase{"CutShortByOneByte", cutShortByOneByte},
                      DamagedCase{"ValueChangedBehindItsChecksum", valueChangedBehindItsChecksum}),
    [](const ::testing::TestParamInfo<DamagedCase>& c) { return std::string(c.param.name); });

// Files of the first layout carry no checksums; they get them when opened, keeping every value.
TEST_F(SqlitePrefStoreTest, FileOfTheFirstLayoutIsUpgradedKeepingItsValues) {
  std::string sql = std::string("PRAGMA journal_mode = WAL; ") +
                    engine::prefs::detail::kCreatePrefsTableVersion1 +
                    "; PRAGMA application_id = 1282761839; PRAGMA user_version = 1;"
                    " INSERT INTO prefs VALUES ('coin', 'int', -250), ('Rank_2', 'float', 1061158912),"
                    " ('userID', 'string', 'Guest1234');";
  runSql(m_file, sql.c_str());

  auto store = SqlitePrefStore::open(m_file);

  EXPECT_TRUE(store->messages().empty());
  EXPECT_EQ(store->getInt("coin"), -250);
  EXPECT_EQ(store->getFloat("Rank_2"), 0.75f);
  EXPECT_EQ(store->getString("userID"), "Guest1234");
  EXPECT_EQ(queryText(m_file, "PRAGMA user_version"), "2");
  store->setInt("coin", 5);
  store.reset();
  auto reopened = SqlitePrefStore::open(m_file);
  EXPECT_TRUE(reopened->messages().empty());
  EXPECT_EQ(reopened->getInt("coin"), 5);
  EXPECT_EQ(reopened->keys().size(), 3u);
}

TEST_F(SqlitePrefStoreTest, CompanionFilesOfADamagedFileGoWithIt) {
  garbage(m_file);
  // A log left by a crash would otherwise be replayed into the fresh file.
  writeBytes(m_dir / "prefs.sqlite-wal", "left over");
  writeBytes(m_dir / "prefs.sqlite-shm", "left over");

  auto store = SqlitePrefStore::open(m_file);

  std::vector<fs::path> moved = movedAside(m_dir.path());
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(readBytes(moved[0].string() + "-wal"), "left over");
  // The "-shm" file is only SQLite's index of the log, rebuilt by whoever opens it.
  EXPECT_TRUE(fs::exists(moved[0].string() + "-shm"));
  store->setInt("coin", 3);
  EXPECT_EQ(store->getInt("coin"), 3);
}

TEST_F(SqlitePrefStoreTest, SecondDamageInTheSameSecondGetsItsOwnName) {
  garbage(m_file);
  SqlitePrefStore::open(m_file);
  garbage(m_file);
  auto store = SqlitePrefStore::open(m_file);
  EXPECT_EQ(movedAside(m_dir.path()).size(), 2u);
  EXPECT_TRUE(store->isPersistent());
}

TEST_F(SqlitePrefStoreTest, FolderThatCannotExistGivesAMemoryStore) {
  writeBytes(m_dir / "not-a-folder", "x");
  auto store = SqlitePrefStore::open(m_dir / "not-a-folder" / "ludo" / "prefs.sqlite");
  EXPECT_FALSE(store->isPersistent());
  EXPECT_TRUE(containsText(store->messages(), "kept in memory"));
  EXPECT_FALSE(store->wasReset());
  EXPECT_EQ(store->setInt("coin", 1000), WriteResult::KeptForThisRun);  // not saved, and says so
  EXPECT_EQ(store->setString("userID", "Guest2000"), WriteResult::KeptForThisRun);
  EXPECT_EQ(store->getInt("coin"), 1000);
  EXPECT_EQ(store->keys(), (std::vector<std::string>{"coin", "userID"}));
}

// A closed folder or a read-only file: nothing can be saved, but the player keeps the coins
// and choices already stored for this run, and the file is left exactly as it was.
TEST_F(SqlitePrefStoreTest, UnwritablePlaceKeepsTheStoredValuesForThisRun) {
  const std::pair<const char*, fs::path> closedPlaces[] = {{"folder", m_dir.path()}, {"file", m_file}};
  for (const auto& [what, closed] : closedPlaces) {
    SCOPED_TRACE(what);
    SqlitePrefStore::open(m_file)->setInt("coin", 1500);
    const std::string before = readBytes(m_file);
    fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);

    auto report = asOrdinaryUser(m_dir.path(), [this] { return SeenAtOpen::observe(m_file); });

    ASSERT_TRUE(report) << "the case could not be run as an ordinary user";
    SeenAtOpen seen = SeenAtOpen::parse(*report);
    EXPECT_FALSE(seen.persistent);
    ASSERT_EQ(seen.messages.size(), 1u) << *report;
    EXPECT_TRUE(containsText(seen.messages, "cannot be written")) << seen.messages[0];
    EXPECT_EQ(seen.coinAtOpen, 1500);
    EXPECT_EQ(seen.setResult, WriteResult::KeptForThisRun);
    EXPECT_EQ(seen.coinAfterSet, 10);
    EXPECT_EQ(readBytes(m_file), before);
    fs::permissions(closed, fs::perms::owner_all, fs::perm_options::add);
  }
}

// Permissions that forbid reading say nothing about the content: the file is kept for the day
// the player fixes them, and this run does not save.
TEST_F(SqlitePrefStoreTest, UnreadableFileIsLeftAloneAndReported) {
  SqlitePrefStore::open(m_file)->setInt("coin", 1500);
  const std::string before = readBytes(m_file);
  fs::permissions(m_file, fs::perms::none);

  auto report = asOrdinaryUser(m_dir.path(), [this] { return SeenAtOpen::observe(m_file); });

  ASSERT_TRUE(report) << "the case could not be run as an ordinary user";
  SeenAtOpen seen = SeenAtOpen::parse(*report);
  EXPECT_FALSE(seen.persistent);
  EXPECT_TRUE(movedAside(m_dir.path()).empty());
  ASSERT_EQ(seen.messages.size(), 1u) << *report;
  EXPECT_TRUE(containsText(seen.messages, "cannot be read")) << seen.messages[0];
  EXPECT_TRUE(containsText(seen.messages, "not damaged")) << seen.messages[0];
  EXPECT_EQ(seen.setResult, WriteResult::KeptForThisRun);
  fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readBytes(m_file), before);
  EXPECT_EQ(SqlitePrefStore::open(m_file)->getInt("coin"), 1500);
}

}  // namespace
