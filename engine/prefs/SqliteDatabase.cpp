/*
 * Turns SQLite's C calls into owned connections and statements whose failures come back as copied
 * code and message pairs. A Database owns the connection; a Statement is compiled against it, then
 * bound, stepped, read and reset, in that order. One-off queries skip that cycle: they compile,
 * step once and finalize within a single call. The failure log keeps just the last error code,
 * which is enough to silence repeats and to announce a recovery.
 */
#include "engine/prefs/SqliteDatabase.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <stdexcept>

namespace engine::prefs::detail {

std::unique_ptr<Database> Database::open(const std::string& name, int flags, SqliteError& error) {
  sqlite3* raw = nullptr;
  // Extended codes from the start let callers tell SQLITE_READONLY_ROLLBACK from plain
  // SQLITE_READONLY; code that needs the broad kind masks with 0xff.
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_EXRESCODE, nullptr);
  if (rc != SQLITE_OK) {
    // The message belongs to the handle, so it is copied before the close. The handle is null when
    // SQLite could not allocate it.
    error = {rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
    sqlite3_close_v2(raw);  // a handle comes back even on failure
    return nullptr;
  }
  return std::unique_ptr<Database>(new Database(raw));
}

// With statements still unfinalized, close_v2 defers the real close until the last one goes.
Database::~Database() { sqlite3_close_v2(m_db); }

SqliteError Database::lastError() const { return {sqlite3_extended_errcode(m_db), sqlite3_errmsg(m_db)}; }

bool Database::exec(const char* sql, SqliteError& error) {
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  error = lastError();
  return false;
}

namespace {
// Runs a one-off query and hands its first row to `read`.
template <class Read>
auto queryFirst(sqlite3* db, const char* sql, SqliteError& error, Read read)
    -> std::optional<decltype(read(static_cast<sqlite3_stmt*>(nullptr)))> {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    error = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
    return std::nullopt;
  }
  // Stays empty when there is no row, with `error` untouched, so a caller tells that from a
  // failure by the error code.
  std::optional<decltype(read(stmt))> result;
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    result = read(stmt);
  } else if (rc != SQLITE_DONE) {
    error = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
  }
  sqlite3_finalize(stmt);
  return result;
}
}  // namespace

std::optional<std::string> Database::queryText(const char* sql, SqliteError& error) {
  return queryFirst(m_db, sql, error, [](sqlite3_stmt* stmt) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // A NULL column gives an empty string, not nullopt. The copy is needed because finalizing the
    // statement frees the text.
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 0))) : std::string();
  });
}

std::optional<int64_t> Database::queryInt(const char* sql, SqliteError& error) {
  return queryFirst(m_db, sql, error,
                    [](sqlite3_stmt* stmt) { return static_cast<int64_t>(sqlite3_column_int64(stmt, 0)); });
}

Statement::Statement(Database& db, const char* sql) {
  if (sqlite3_prepare_v3(db.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK) {
    throw std::logic_error(std::string("preference store statement does not compile: ") +
                           sqlite3_errmsg(db.handle()));
  }
}

bool Statement::prepare(Database& db, const char* sql, std::unique_ptr<Statement>& out, SqliteError& error) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
    error = db.lastError();
    return false;
  }
  out.reset(new Statement(stmt));
  return true;
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::bindText(int index, std::string_view text) {
  sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void Statement::bindInt(int index, int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }

int Statement::step() { return sqlite3_step(m_stmt); }

int64_t Statement::columnInt(int index) const { return sqlite3_column_int64(m_stmt, index); }

int Statement::columnType(int index) const { return sqlite3_column_type(m_stmt, index); }

// The view points into SQLite's memory and ends with the next step, rewind or reset.
std::string_view Statement::columnText(int index) const {
  auto text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
  if (!text) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, index))};
}

void Statement::rewind() { sqlite3_reset(m_stmt); }

void Statement::reset() {
  sqlite3_reset(m_stmt);
  sqlite3_clear_bindings(m_stmt);  // drop the borrowed key text
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Unsigned, so that bytes from 0x80 up do not turn negative: a newline becomes \x0A, and a
  // backslash \x5C, which keeps escapes unambiguous.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += fmt::format("\\x{:02X}", c);
    }
  }
  return out;
}

void FailureLog::failed(std::string_view operation, std::string_view key, const SqliteError& error) {
  // Compares with the previous code alone, whatever the key: codes 13, 13, 5, 13 log three times.
  if (error.code == m_lastCode) return;
  m_lastCode = error.code;
  spdlog::error("Preferences: {} of \"{}\" failed: {} (further failures of this kind are not logged)",
                operation, printable(key), printable(error.message));
}

void FailureLog::succeeded() {
  if (m_lastCode == SQLITE_OK) return;
  m_lastCode = SQLITE_OK;
  spdlog::info("Preferences: the store works again");
}

}  // namespace engine::prefs::detail
