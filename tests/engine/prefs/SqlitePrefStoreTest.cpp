// The SQLite store's own duties: what survives a restart, sharing a file with another
// process, and never stopping the game over a bad file or a closed folder.

#include "engine/prefs/PrefStore.h"
#include "tests/engine/prefs/TempDir.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

// posix_spawn wants the environment passed in, and POSIX leaves it to the program to declare this
// variable.
extern char** environ;

using engine::prefs::PrefType;
using engine::prefs::SqlitePrefStore;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// are written out before the caller goes on.
void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Runs SQL on a file with SQLite directly, to build files the store did not make.
void runSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper only; the calling test runs on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Gives the first column of the first row, or an empty string when the SQL does not compile or
// yields no row.
std::string queryText(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  std::string result;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied first.
    result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return result;
}

// The helper executable, as a second process on the same file.
pid_t startWriter(const std::vector<std::string>& args) {
  std::vector<std::string> all = {PREFS_TEST_WRITER};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `all`, so that list must be complete before they are
  // taken and must live until the spawn. The null entry ends the argument list.
  for (auto& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Blocks until the child ends. A normal exit gives its exit code and a death by signal gives 128
// plus the signal number, so SIGKILL (9) reads as 137; a failed spawn or wait gives -1. A negative
// pid is turned away first because waitpid(-1) would wait for whichever child ends next.
int waitForExit(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// Counts moved databases, not files: one moved together with its log and index has three names
// with this prefix but gives one entry. The order of the result is that of the directory, which is
// unspecified.
std::vector<fs::path> movedAside(const TempDir& dir) {
  std::vector<fs::path> result;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    bool companion = name.ends_with("-wal") || name.ends_with("-shm");
    if (name.starts_with("prefs.sqlite.damaged-") && !companion) result.push_back(entry.path());
  }
  return result;
}

bool containsText(const std::vector<std::string>& messages, std::string_view text) {
  for (const auto& message : messages) {
    if (message.find(text) != std::string::npos) return true;
  }
  return false;
}

// Whether file permissions stop this process; they do not stop root.
bool permissionsBindUs(const TempDir& dir) {
  // Tries a real write instead of looking at the user id. The folder gets its rights back before
  // it is removed, and it is gone before the test looks at the directory.
  fs::path closed = dir / "closed";
  fs::create_directory(closed);
  fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
  bool bound = !std::ofstream(closed / "probe");
  fs::permissions(closed, fs::perms::owner_all);
  fs::remove_all(closed);
  return bound;
}

class SqlitePrefStoreTest : public ::testing::Test {
 protected:
  // Declared before m_file, which is built from it. It outlives the test body, so stores held
  // there are closed before the folder is removed.
  TempDir m_dir;
  fs::path m_file = m_dir / "prefs.sqlite";
};

TEST_F(SqlitePrefStoreTest, ValuesAndTypesSurviveReopening) {
  {
    // The inner scope closes this store before the file is opened again, so the values below come
    // from the disk and not from memory.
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
  // SQLite records write-ahead logging in the database file itself, so this separate connection
  // reports the mode the store chose. An ordinary new file would answer "delete".
  EXPECT_EQ(queryText(m_file, "PRAGMA journal_mode"), "wal");
}

TEST_F(SqlitePrefStoreTest, WriteInAnotherProcessIsSeenWithoutReopening) {
  auto store = SqlitePrefStore::open(m_file);
  store->setInt("coin", 100);
  // Reading before the other process writes matters: a store that answered from a remembered value
  // would give 100 again below.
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
  // The two processes use different prefixes, so no write can replace another and 400 + 400 = 800
  // keys must remain. A write dropped because the other side held the lock would lower the count.
  EXPECT_EQ(store->keys().size(), 2u * kEach);
  EXPECT_EQ(store->getInt("theirs_399"), 399);
  EXPECT_EQ(store->getInt("mine_399"), 399);
}

TEST_F(SqlitePrefStoreTest, WriteSurvivesTheWriterBeingKilled) {
  SqlitePrefStore::open(m_file)->setInt("coin", 1);  // the file exists before the crash
  // The writer kills itself right after setInt, so no destructor gets to save anything: the value
  // must already have left the process when setInt returns.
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
  // The writer sets both keys to 900 in one transaction and dies before the commit. Either key
  // reading 900 afterwards would mean that half a transaction got through.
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
  // BEGIN IMMEDIATE takes the write lock at once, without changing anything, and keeps it until
  // the ROLLBACK. The store therefore fails at the start of its transaction, before the callback
  // is called.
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
  // The same store object must work again once the lock is free; the earlier failure leaves no
  // transaction half open.
  EXPECT_TRUE(store->transaction([&] { store->setInt("coin", 3); }));
  EXPECT_EQ(store->getInt("coin"), 3);
}

// Ways a file in the store's place can be unusable; each must be moved aside intact.
struct DamagedCase {
  const char* name;
  void (*make)(const fs::path& file);
};

// googletest finds this overload by the argument's type and prints the case name where it would
// otherwise dump the struct's bytes.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

// The fixed seed gives the same bytes on every run. Each byte is taken from the top of the 32-bit
// state, because the low bits of such a generator repeat after a few steps; the unsigned
// multiplication wraps by definition.
void garbage(const fs::path& file) {
  std::string bytes(8192, '\0');
  uint32_t x = 12345;
  for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  writeBytes(file, bytes);
}

// A sound SQLite file, so opening it and reading its header succeed; only its contents show that
// it is not a preference store.
void foreignDatabase(const fs::path& file) {
  runSql(file, "CREATE TABLE scores (name TEXT, points INT); INSERT INTO scores VALUES ('a', 1)");
}

void prefsTableOfAnotherLayout(const fs::path& file) {
  SqlitePrefStore::open(file)->setInt("coin", 5);  // our marks on the file, then a wrong table
  runSql(file, "DROP TABLE prefs; CREATE TABLE prefs (key TEXT PRIMARY KEY, value)");
}

// Table and value stay as the store wrote them, so the version number alone must be enough to
// refuse the file.
void unknownFormatVersion(const fs::path& file) {
  SqlitePrefStore::open(file)->setInt("coin", 5);
  runSql(file, "PRAGMA user_version = 9");
}

void truncatedStore(const fs::path& file) {
  {
    // 2000 rows spread the table over many pages. Closing the store lets SQLite fold its log into
    // the main file, so the half kept below has a valid header but lacks pages that it counts on.
    auto store = SqlitePrefStore::open(file);
    for (int i = 0; i < 2000; ++i) store->setString("key" + std::to_string(i), "value");
  }
  std::string bytes = readBytes(file);
  writeBytes(file, bytes.substr(0, bytes.size() / 2));
}

class DamagedFileTest : public SqlitePrefStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, IsMovedAsideIntactAndAFreshStoreIsUsed) {
  GetParam().make(m_file);
  // Read after the damage and before the open, since the open is what moves the file.
  const std::string original = readBytes(m_file);

  auto store = SqlitePrefStore::open(m_file);

  ASSERT_TRUE(store->isPersistent());
  std::vector<fs::path> moved = movedAside(m_dir);
  // ASSERT rather than EXPECT, because moved[0] is used next and must exist.
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(readBytes(moved[0]), original);
  ASSERT_EQ(store->messages().size(), 1u);
  EXPECT_TRUE(containsText(store->messages(), "damaged")) << store->messages()[0];
  EXPECT_TRUE(containsText(store->messages(), moved[0].string())) << store->messages()[0];
  EXPECT_TRUE(store->keys().empty());
  store->setInt("coin", 1000);
  // Closed so that the reopening reads from the file. A message there would mean that the fresh
  // store was itself taken for a damaged one.
  store.reset();

  auto reopened = SqlitePrefStore::open(m_file);
  EXPECT_TRUE(reopened->messages().empty());
  EXPECT_EQ(reopened->getInt("coin"), 1000);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFileTest,
    ::testing::Values(DamagedCase{"GarbageBytes", garbage}, DamagedCase{"ForeignDatabase", foreignDatabase},
                      DamagedCase{"PrefsTableOfAnotherLayout", prefsTableOfAnotherLayout},
                      DamagedCase{"UnknownFormatVersion", unknownFormatVersion},
                      DamagedCase{"TruncatedStore", truncatedStore}),
    [](const ::testing::TestParamInfo<DamagedCase>& c) { return std::string(c.param.name); });

TEST_F(SqlitePrefStoreTest, CompanionFilesOfADamagedFileGoWithIt) {
  garbage(m_file);
  // A log left by a crash would otherwise be replayed into the fresh file.
  writeBytes(m_dir / "prefs.sqlite-wal", "left over");
  writeBytes(m_dir / "prefs.sqlite-shm", "left over");

  auto store = SqlitePrefStore::open(m_file);

  std::vector<fs::path> moved = movedAside(m_dir);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(readBytes(moved[0].string() + "-wal"), "left over");
  // The "-shm" file is only SQLite's index of the log, rebuilt by whoever opens it.
  EXPECT_TRUE(fs::exists(moved[0].string() + "-shm"));
  store->setInt("coin", 3);
  EXPECT_EQ(store->getInt("coin"), 3);
}

TEST_F(SqlitePrefStoreTest, SecondDamageInTheSameSecondGetsItsOwnName) {
  garbage(m_file);
  // The returned store is dropped at once, which closes the fresh file before it is overwritten
  // with garbage again.
  SqlitePrefStore::open(m_file);
  garbage(m_file);
  auto store = SqlitePrefStore::open(m_file);
  // Two entries show that the second move did not replace the file saved by the first.
  EXPECT_EQ(movedAside(m_dir).size(), 2u);
  EXPECT_TRUE(store->isPersistent());
}

TEST_F(SqlitePrefStoreTest, FolderThatCannotExistGivesAMemoryStore) {
  // A plain file where a folder is needed makes creating the path fail for root too, so this test
  // needs no permission check.
  writeBytes(m_dir / "not-a-folder", "x");
  auto store = SqlitePrefStore::open(m_dir / "not-a-folder" / "ludo" / "prefs.sqlite");
  EXPECT_FALSE(store->isPersistent());
  EXPECT_TRUE(containsText(store->messages(), "kept in memory"));
  store->setInt("coin", 1000);
  store->setString("userID", "Guest2000");
  EXPECT_EQ(store->getInt("coin"), 1000);
  EXPECT_EQ(store->keys(), (std::vector<std::string>{"coin", "userID"}));
}

// A closed folder or a read-only file: nothing can be saved, but the player keeps the coins
// and choices already stored for this run, and the file is left exactly as it was.
TEST_F(SqlitePrefStoreTest, UnwritablePlaceKeepsTheStoredValuesForThisRun) {
  if (!permissionsBindUs(m_dir)) GTEST_SKIP() << "this user writes past permissions (root)";
  // The two places block different things: a closed folder stops SQLite from creating its log
  // beside the file, a closed file stops writes to the database itself.
  const std::pair<const char*, fs::path> closedPlaces[] = {{"folder", m_dir.path()}, {"file", m_file}};
  for (const auto& [what, closed] : closedPlaces) {
    SCOPED_TRACE(what);
    SqlitePrefStore::open(m_file)->setInt("coin", 1500);
    const std::string before = readBytes(m_file);
    // Takes the write right away but leaves execute, without which the folder could not be entered
    // to read the file.
    fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);

    auto store = SqlitePrefStore::open(m_file);

    EXPECT_FALSE(store->isPersistent());
    ASSERT_EQ(store->messages().size(), 1u);
    EXPECT_TRUE(containsText(store->messages(), "cannot be written")) << store->messages()[0];
    EXPECT_EQ(store->getInt("coin"), 1500);
    store->setInt("coin", 10);
    EXPECT_EQ(store->getInt("coin"), 10);
    // The comparison comes after the store has closed, so a write made on closing would be noticed
    // as well.
    store.reset();
    EXPECT_EQ(readBytes(m_file), before);
    // Restored inside the loop because the next round first stores 1500 through a normal open,
    // which needs the folder and the file writable.
    fs::permissions(closed, fs::perms::owner_all, fs::perm_options::add);
  }
}

TEST_F(SqlitePrefStoreTest, UnreadableFileIsMovedAside) {
  if (!permissionsBindUs(m_dir)) GTEST_SKIP() << "this user reads past permissions (root)";
  SqlitePrefStore::open(m_file)->setInt("coin", 1500);
  // Only the file is closed, not the folder. Renaming needs rights on the folder alone, so the
  // store can still move the file aside and start a persistent one, unlike in the test above.
  fs::permissions(m_file, fs::perms::none);

  auto store = SqlitePrefStore::open(m_file);

  EXPECT_TRUE(store->isPersistent());
  EXPECT_EQ(movedAside(m_dir).size(), 1u);
  // The message is evaluated only when the check fails; at(0) then throws on an empty list, where
  // [0] would be undefined.
  EXPECT_TRUE(containsText(store->messages(), "cannot be read")) << store->messages().at(0);
}

}  // namespace
