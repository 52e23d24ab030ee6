// Opening the store file, and everything that can be wrong with it: a damaged file is moved
// aside and replaced by a fresh one; a place where nothing can be written, or a file the game may
// not read, gives a store in memory. Either way the game starts, and messages() says what happened.

#include "engine/prefs/DamagedFile.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SqliteDatabase.h"
#include "engine/prefs/StoreSchema.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace engine::prefs {

using detail::Database;
using detail::printable;
using detail::SchemaCheck;
using detail::SqliteError;
namespace fs = std::filesystem;

namespace {
// Long enough for another process's single-row write to finish, short enough not to freeze
// the game for long if something holds the file.
constexpr int kBusyTimeoutMs = 1000;
constexpr const char* kKeptInMemory = "settings are kept in memory and will be lost when the game closes";

struct Attempt {
  // Unreadable: the file may not be read (permissions); it is not damaged and is left alone.
  // NeedsRecovery: an unfinished write left a journal that only a read-write open can undo.
  enum class Outcome { Opened, Damaged, Unwritable, Unreadable, NeedsRecovery };
  Outcome outcome;
  std::unique_ptr<Database> db;
  std::string reason;
};

Attempt damaged(std::string reason) { return {Attempt::Outcome::Damaged, nullptr, std::move(reason)}; }
Attempt unwritable(std::string reason) { return {Attempt::Outcome::Unwritable, nullptr, std::move(reason)}; }

// Failures about the place (permissions, a full disk, a lock held too long, the disk itself)
// leave the file alone; whatever else SQLite rejects in a file we could read is its content
// (corrupt pages, an unsupported format number), and the file is damaged.
Attempt fromError(const SqliteError& error) {
  if (error.code == SQLITE_READONLY_ROLLBACK || error.code == SQLITE_READONLY_RECOVERY) {
    return {Attempt::Outcome::NeedsRecovery, nullptr, printable(error.message)};
  }
  switch (error.code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL: return unwritable(printable(error.message));
    default: return damaged(printable(error.message));
  }
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

struct FileBytes {
  bool permitted = true;  // false: reading is refused by permissions
  std::string refusal;
  std::string header;  // the first 100 bytes (fewer for a short file)
  uintmax_t size = 0;
  bool regular = false;
};

// Reads the header with the file system's own call, which tells a refusal by permissions (the
// file is fine, the game just may not read it) from anything SQLite would report as damage.
FileBytes readHeader(const fs::path& file) {
  FileBytes bytes;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM) {
      bytes.permitted = false;
      bytes.refusal = std::strerror(errno);
    }
    return bytes;
  }
  struct stat st {};
  if (fstat(fd, &st) == 0) {
    bytes.regular = S_ISREG(st.st_mode);
    bytes.size = static_cast<uintmax_t>(st.st_size);
  }
  char header[100];
  ssize_t n = bytes.regular ? pread(fd, header, sizeof header, 0) : 0;
  if (n > 0) bytes.header.assign(header, static_cast<size_t>(n));
  ::close(fd);
  return bytes;
}

// Looks at an existing file through a read-only connection, which can neither replay nor
// delete a "-wal" companion: a file found damaged is moved aside exactly as it was.
std::optional<Attempt> inspect(const fs::path& file) {
  FileBytes bytes = readHeader(file);
  if (!bytes.permitted) return Attempt{Attempt::Outcome::Unreadable, nullptr, bytes.refusal};
  SqliteError error;
  auto db = Database::open(file.string(), SQLITE_OPEN_READONLY, error);
  // There and readable by us, but SQLite cannot open it: damaged for our purposes.
  if (!db) return damaged("it cannot be opened: " + printable(error.message));
  sqlite3_busy_timeout(db->handle(), kBusyTimeoutMs);
  SchemaCheck check = detail::checkSchema(*db);
  if (check.result == SchemaCheck::Result::Failed) return fromError(check.error);
  // After the schema query, so that a hot journal is reported (and rolled back) first.
  std::string problem = detail::headerProblem(bytes.header, bytes.size);
  if (!problem.empty()) return damaged(problem);
  switch (check.result) {
    case SchemaCheck::Result::Empty: return std::nullopt;
    case SchemaCheck::Result::Foreign: return damaged(check.reason);
    case SchemaCheck::Result::Failed:
    case SchemaCheck::Result::Ours: break;
  }
  if (!detail::passesIntegrityCheck(*db, check.version, problem, error)) {
    return error.code != SQLITE_OK ? fromError(error) : damaged(problem);
  }
  return std::nullopt;
}

// A write killed half-way left a rollback journal. A read-write connection undoes it on its first
// read, as SQLite is made to; a read-only one can only refuse the file.
std::optional<Attempt> recover(const fs::path& file) {
  SqliteError error;
  auto db = Database::open(file.string(), SQLITE_OPEN_READWRITE, error);
  if (!db) return unwritable("an unfinished write cannot be undone here: " + printable(error.message));
  sqlite3_busy_timeout(db->handle(), kBusyTimeoutMs);
  if (!db->queryInt("SELECT count(*) FROM sqlite_schema", error)) {
    Attempt failure = fromError(error);
    if (failure.outcome == Attempt::Outcome::NeedsRecovery) failure.outcome = Attempt::Outcome::Unwritable;
    return failure;
  }
  return std::nullopt;
}

// Leftovers of creations that were killed: "<file>.new-<pid>" and its companions, for processes
// that are gone.
void removeAbandonedTemporaries(const fs::path& file) {
  std::string prefix = file.filename().string() + ".new-";
  std::error_code ec;
  for (auto it = fs::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), ec);
       !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    bool gone = pid <= 0 || pid == getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    std::error_code ignored;
    if (gone) fs::remove(it->path(), ignored);
  }
}

bool syncPath(const fs::path& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Builds a fresh store under a temporary name and renames it into place, so that a kill at any
// moment leaves either no file or a whole one, never a half-made file with a journal.
std::optional<Attempt> createFresh(const fs::path& file) {
  removeAbandonedTemporaries(file);
  fs::path temp = withSuffix(file, fmt::format(".new-{}", getpid()));
  {
    SqliteError error;
    auto db = Database::open(temp.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!db) return unwritable(printable(error.message));
    auto mode = db->queryText("PRAGMA journal_mode = WAL", error);
    bool made = mode && *mode == "wal" && detail::createSchema(*db, error);
    if (!made) {
      db.reset();
      removeAbandonedTemporaries(file);
      return unwritable(error.code != SQLITE_OK ? printable(error.message)
                                                : "it cannot be switched to write-ahead logging");
    }
  }  // closing the last connection moves the log into the file and removes "-wal" and "-shm"
  std::error_code ec;
  if (fs::exists(withSuffix(temp, "-wal"), ec)) {  // the move failed: the file alone is not whole
    removeAbandonedTemporaries(file);
    return unwritable("a fresh file cannot be completed here");
  }
  syncPath(temp, O_RDONLY);
  // Never over a file another process made meanwhile: that one is used instead.
#ifdef __EMSCRIPTEN__
  // a page's files belong to the page alone: nothing can come between the look and the move
  int rc = fs::exists(file, ec) ? (errno = EEXIST, -1) : ::rename(temp.c_str(), file.c_str());
#else
  int rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE);
#endif
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {  // a file system without it
    rc = ::link(temp.c_str(), file.c_str());
  }
  int renameError = errno;
  std::error_code ignored;
  fs::remove(temp, ignored);
  if (rc != 0 && renameError != EEXIST) {
    return unwritable(fmt::format("a fresh file cannot be put in place: {}", std::strerror(renameError)));
  }
  syncPath(file.parent_path().empty() ? "." : file.parent_path(), O_RDONLY | O_DIRECTORY);
  return std::nullopt;
}

// Gives an empty file the layout (another process may be doing the same), or an older file the
// current one, and checks the result.
std::optional<Attempt> ensureSchema(Database& db) {
  SchemaCheck check = detail::checkSchema(db);
  SqliteError error;
  if (check.result == SchemaCheck::Result::Empty) {
    if (!detail::createSchema(db, error)) return fromError(error);
    check = detail::checkSchema(db);
  }
  if (check.result == SchemaCheck::Result::Ours && check.version != detail::kSchemaVersion) {
    if (!detail::upgradeSchema(db, error)) return fromError(error);
    check = detail::checkSchema(db);
  }
  switch (check.result) {
    case SchemaCheck::Result::Ours:
      if (check.version == detail::kSchemaVersion) return std::nullopt;
      break;
    case SchemaCheck::Result::Foreign: return damaged(check.reason);
    case SchemaCheck::Result::Failed: return fromError(check.error);
    case SchemaCheck::Result::Empty: break;
  }
  return damaged("its layout could not be created");
}

Attempt openOnDisk(const fs::path& file) {
  for (int round = 0;; ++round) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
      if (auto failure = createFresh(file)) return std::move(*failure);
    }
    std::optional<Attempt> failure = inspect(file);
    if (!failure) break;
    if (failure->outcome != Attempt::Outcome::NeedsRecovery) return std::move(*failure);
    if (round > 0) return unwritable("an unfinished write cannot be undone: " + failure->reason);
    if (auto stuck = recover(file)) return std::move(*stuck);
  }
  SqliteError error;
  auto db = Database::open(file.string(), SQLITE_OPEN_READWRITE, error);
  if (!db) return unwritable(printable(error.message));
  sqlite3_busy_timeout(db->handle(), kBusyTimeoutMs);
  if (sqlite3_db_readonly(db->handle(), "main") == 1) return unwritable("the file is read-only");

  // Before the layout, so that even an empty file gets its table in one logged transaction.
  auto mode = db->queryText("PRAGMA journal_mode = WAL", error);
  if (!mode) return fromError(error);
  if (*mode != "wal") return unwritable("it cannot be switched to write-ahead logging");
  if (auto failure = ensureSchema(*db)) return std::move(*failure);
  // In WAL mode NORMAL keeps every committed write through a crash of the game; only a power
  // cut can lose the last writes, and it never damages the file.
  if (!db->exec("PRAGMA synchronous = NORMAL", error)) return fromError(error);
  return {Attempt::Outcome::Opened, std::move(db), {}};
}

// SQLite URIs take a path with '%', '?' and '#' escaped; escaping everything unusual is safe.
std::string fileUri(const fs::path& file, std::string_view query) {
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    bool plain =
        std::isalnum(c) || std::string_view("/-_.~").find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += fmt::format("%{:02X}", c);
    }
  }
  uri += query;
  return uri;
}

// Copies a readable store file into `memory`, so a run that cannot save still starts with the
// player's coins and choices. "immutable" is the last resort for a WAL file in a folder where
// SQLite cannot create its shared-memory file; it would read past an unfinished write's journal,
// so not when there is one.
bool loadInto(Database& memory, const fs::path& file) {
  std::error_code ec;
  bool unfinishedWrite = fs::exists(withSuffix(file, "-journal"), ec);
  for (std::string_view query : {"?mode=ro", "?mode=ro&immutable=1"}) {
    if (unfinishedWrite && query.find("immutable") != std::string_view::npos) break;
    SqliteError error;
    auto source = Database::open(fileUri(file, query), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
    if (!source || detail::checkSchema(*source).result != SchemaCheck::Result::Ours) continue;
    sqlite3_backup* backup = sqlite3_backup_init(memory.handle(), "main", source->handle(), "main");
    if (!backup) continue;
    int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE) return true;
  }
  return false;
}

// The copy in memory must be whole and of the current layout, or the store starts from none.
bool usableCopy(Database& memory) {
  SchemaCheck check = detail::checkSchema(memory);
  if (check.result != SchemaCheck::Result::Ours) return false;
  std::string problem;
  SqliteError error;
  if (!detail::passesIntegrityCheck(memory, check.version, problem, error)) return false;
  return check.version == detail::kSchemaVersion || detail::upgradeSchema(memory, error);
}

// An in-memory database with the same layout, so the store behaves the same way.
std::unique_ptr<Database> openInMemory(const fs::path* seedFrom, std::string& note) {
  SqliteError error;
  auto fresh = [&error] {
    auto db = Database::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!db) throw std::bad_alloc();  // an in-memory database fails only for lack of memory
    return db;
  };
  auto db = fresh();
  if (seedFrom && loadInto(*db, *seedFrom) && usableCopy(*db)) {
    note = "The stored values were loaded for this run.";
    return db;
  }
  if (seedFrom) note = "The stored values could not be read either; starting from none.";
  db = fresh();
  if (!detail::createSchema(*db, error)) throw std::bad_alloc();
  return db;
}
}  // namespace

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const fs::path& file) {
  std::vector<std::string> messages;
  bool reset = false;
  auto result = [&](std::unique_ptr<Database> db, bool persistent) {
    for (const auto& message : messages) spdlog::warn("{}", message);
    return std::unique_ptr<SqlitePrefStore>(
        new SqlitePrefStore(std::move(db), persistent, reset, std::move(messages)));
  };
  auto inMemory = [&](std::string message, const fs::path* seedFrom) {
    std::string note;
    auto db = openInMemory(seedFrom, note);
    messages.push_back(note.empty() ? message : message + " " + note);
    return result(std::move(db), false);
  };

  std::error_code ec;
  if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    return inMemory(fmt::format("Preferences: the folder {} cannot be created ({}); {}.",
                                file.parent_path().string(), ec.message(), kKeptInMemory),
                    nullptr);
  }

  Attempt attempt = openOnDisk(file);
  if (attempt.outcome == Attempt::Outcome::Damaged) {
    detail::MoveAsideResult moved = detail::moveAside(file);
    if (!moved.moved) {
      return inMemory(fmt::format("Preferences: {} is damaged ({}) and could not be moved aside "
                                  "({}); {}.",
                                  file.string(), attempt.reason, moved.error, kKeptInMemory),
                      nullptr);
    }
    reset = true;
    messages.push_back(
        fmt::format("Preferences: {} was damaged ({}); it was moved to {} and a "
                    "fresh store was started.",
                    file.string(), attempt.reason, moved.target.string()));
    attempt = openOnDisk(file);
  }
  switch (attempt.outcome) {
    case Attempt::Outcome::Opened: return result(std::move(attempt.db), true);
    case Attempt::Outcome::Damaged:  // even the fresh file: the place itself misbehaves
      return inMemory(fmt::format("Preferences: a fresh {} cannot be used ({}); {}.", file.string(),
                                  attempt.reason, kKeptInMemory),
                      nullptr);
    case Attempt::Outcome::Unreadable:
      return inMemory(fmt::format("Preferences: {} cannot be read ({}); it is not damaged and was left as "
                                  "it is, and {}.",
                                  file.string(), attempt.reason, kKeptInMemory),
                      nullptr);
    case Attempt::Outcome::Unwritable:
    case Attempt::Outcome::NeedsRecovery: break;
  }
  std::error_code existsError;
  bool fileThere = fs::exists(file, existsError);
  return inMemory(fmt::format("Preferences: {} cannot be written ({}); {}.", file.string(), attempt.reason,
                              kKeptInMemory),
                  fileThere ? &file : nullptr);
}

}  // namespace engine::prefs
