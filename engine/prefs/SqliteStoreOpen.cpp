// Opening the store file, and everything that can be wrong with it: a damaged file is moved
// aside and replaced by a fresh one; a place where nothing can be written gives a store in
// memory. Either way the game starts, and messages() says what happened.

#include "engine/prefs/DamagedFile.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SqliteDatabase.h"
#include "engine/prefs/StoreSchema.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cctype>

namespace engine::prefs {

using detail::Database;
using detail::SchemaCheck;
using detail::SqliteError;

namespace {
// Long enough for another process's single-row write to finish, short enough not to freeze
// the game for long if something holds the file.
constexpr int kBusyTimeoutMs = 1000;
constexpr const char* kKeptInMemory = "settings are kept in memory and will be lost when the game closes";

struct Attempt {
  enum class Outcome { Opened, Damaged, Unwritable };
  Outcome outcome;
  std::unique_ptr<Database> db;
  std::string reason;
};

Attempt damaged(std::string reason) { return {Attempt::Outcome::Damaged, nullptr, std::move(reason)}; }
Attempt unwritable(std::string reason) { return {Attempt::Outcome::Unwritable, nullptr, std::move(reason)}; }

// Only a file whose content SQLite rejects is damaged; every other failure (permissions, a
// full disk, a lock held too long) is about the place, and the file is left alone.
Attempt fromError(const SqliteError& error) {
  int primary = error.code & 0xff;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return damaged(error.message);
  return unwritable(error.message);
}

// Looks at an existing file through a read-only connection, which can neither replay nor
// delete a "-wal" companion: a file found damaged is moved aside exactly as it was.
std::optional<Attempt> inspect(const std::filesystem::path& file) {
  SqliteError error;
  auto db = Database::open(file.string(), SQLITE_OPEN_READONLY, error);
  // There, but not even readable: damaged for our purposes.
  if (!db) return damaged("it cannot be read: " + error.message);
  SchemaCheck check = detail::checkSchema(*db);
  switch (check.result) {
    case SchemaCheck::Result::Empty: return std::nullopt;
    case SchemaCheck::Result::Foreign: return damaged(check.reason);
    case SchemaCheck::Result::Failed: return fromError(check.error);
    case SchemaCheck::Result::Ours: break;
  }
  std::string problem;
  if (!detail::passesQuickCheck(*db, problem, error)) {
    return error.code != SQLITE_OK ? fromError(error) : damaged(problem);
  }
  return std::nullopt;
}

// Gives a new file the layout (another process may be doing the same) and checks the result.
std::optional<Attempt> ensureSchema(Database& db) {
  SchemaCheck check = detail::checkSchema(db);
  if (check.result == SchemaCheck::Result::Empty) {
    SqliteError error;
    if (!detail::createSchema(db, error)) return fromError(error);
    check = detail::checkSchema(db);
  }
  switch (check.result) {
    case SchemaCheck::Result::Ours: return std::nullopt;
    case SchemaCheck::Result::Foreign: return damaged(check.reason);
    case SchemaCheck::Result::Failed: return fromError(check.error);
    case SchemaCheck::Result::Empty: break;
  }
  return damaged("its layout could not be created");
}

Attempt openOnDisk(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    if (auto failure = inspect(file)) return std::move(*failure);
  }
  SqliteError error;
  auto db = Database::open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
  if (!db) return unwritable(error.message);
  sqlite3_busy_timeout(db->handle(), kBusyTimeoutMs);
  if (sqlite3_db_readonly(db->handle(), "main") == 1) return unwritable("the file is read-only");
  if (auto failure = ensureSchema(*db)) return std::move(*failure);

  auto mode = db->queryText("PRAGMA journal_mode = WAL", error);
  if (!mode) return fromError(error);
  if (*mode != "wal") return unwritable("it cannot be switched to write-ahead logging");
  // In WAL mode NORMAL keeps every committed write through a crash of the game; only a power
  // cut can lose the last writes, and it never damages the file.
  if (!db->exec("PRAGMA synchronous = NORMAL", error)) return fromError(error);
  return {Attempt::Outcome::Opened, std::move(db), {}};
}

// SQLite URIs take a path with '%', '?' and '#' escaped; escaping everything unusual is safe.
std::string fileUri(const std::filesystem::path& file, std::string_view query) {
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
// SQLite cannot create its shared-memory file.
bool loadInto(Database& memory, const std::filesystem::path& file) {
  for (std::string_view query : {"?mode=ro", "?mode=ro&immutable=1"}) {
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

// An in-memory database with the same layout, so the store behaves the same way.
std::unique_ptr<Database> openInMemory(const std::filesystem::path* seedFrom, std::string& note) {
  SqliteError error;
  auto db = Database::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
  if (!db) throw std::bad_alloc();  // an in-memory database fails only for lack of memory
  if (seedFrom && loadInto(*db, *seedFrom)) {
    note = "The stored values were loaded for this run.";
  } else {
    if (seedFrom) note = "The stored values could not be read either; starting from none.";
    if (!detail::createSchema(*db, error)) throw std::bad_alloc();
  }
  return db;
}
}  // namespace

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const std::filesystem::path& file) {
  std::vector<std::string> messages;
  auto result = [&](std::unique_ptr<Database> db, bool persistent) {
    for (const auto& message : messages) spdlog::warn("{}", message);
    return std::unique_ptr<SqlitePrefStore>(
        new SqlitePrefStore(std::move(db), persistent, std::move(messages)));
  };
  auto inMemory = [&](std::string message, const std::filesystem::path* seedFrom) {
    std::string note;
    auto db = openInMemory(seedFrom, note);
    messages.push_back(note.empty() ? message : message + " " + note);
    return result(std::move(db), false);
  };

  std::error_code ec;
  if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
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
    case Attempt::Outcome::Unwritable: break;
  }
  std::error_code existsError;
  bool fileThere = std::filesystem::exists(file, existsError);
  return inMemory(fmt::format("Preferences: {} cannot be written ({}); {}.", file.string(), attempt.reason,
                              kKeptInMemory),
                  fileThere ? &file : nullptr);
}

}  // namespace engine::prefs
