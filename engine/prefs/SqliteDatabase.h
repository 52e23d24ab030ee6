#pragma once
// Thin RAII wrappers over the SQLite C API, private to the preference store.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::prefs::detail {

struct SqliteError {
  int code = SQLITE_OK;  // extended result code
  std::string message;
};

class Database {
 public:
  // `flags` as for sqlite3_open_v2. On failure returns null and fills `error`.
  static std::unique_ptr<Database> open(const std::string& name, int flags, SqliteError& error);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* handle() const { return m_db; }
  SqliteError lastError() const;
  bool exec(const char* sql, SqliteError& error);
  // The first column of the first row of a query (a pragma, a count...); null on error or
  // when there is no row.
  std::optional<std::string> queryText(const char* sql, SqliteError& error);
  std::optional<int64_t> queryInt(const char* sql, SqliteError& error);

 private:
  explicit Database(sqlite3* db) : m_db(db) {}
  sqlite3* m_db;
};

// A prepared statement, kept for the life of the store. Parameters are always bound, never
// spliced into the SQL text.
class Statement {
 public:
  Statement(Database& db, const char* sql);  // throws std::logic_error on bad SQL
  /// For SQL on a file that may be damaged: false (with `error`) instead of throwing.
  static bool prepare(Database& db, const char* sql, std::unique_ptr<Statement>& out, SqliteError& error);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // The bound text must stay alive until reset().
  void bindText(int index, std::string_view text);
  void bindInt(int index, int64_t value);
  int step();  // SQLITE_ROW, SQLITE_DONE or an error code
  int64_t columnInt(int index) const;
  int columnType(int index) const;  // SQLITE_INTEGER, SQLITE_TEXT...
  std::string_view columnText(int index) const;
  void reset();
  /// Ready to run again with the same parameters.
  void rewind();

 private:
  explicit Statement(sqlite3_stmt* stmt) : m_stmt(stmt) {}
  sqlite3_stmt* m_stmt = nullptr;
};

// Resets a statement when a use of it ends, however it ends.
class StatementUse {
 public:
  explicit StatementUse(Statement& statement) : m_statement(statement) {}
  ~StatementUse() { m_statement.reset(); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  Statement* operator->() { return &m_statement; }
  Statement& operator*() { return m_statement; }

 private:
  Statement& m_statement;
};

/// Text from a file or from SQLite (which quotes the file's own names) made safe for a log line:
/// control bytes, backslashes and bytes outside printable ASCII become \xNN.
std::string printable(std::string_view text);

// Logs failures of store operations without flooding the log: a run of the same failure
// (a full disk while the play time is saved every second) is logged once.
class FailureLog {
 public:
  void failed(std::string_view operation, std::string_view key, const SqliteError& error);
  void succeeded();

 private:
  int m_lastCode = SQLITE_OK;
};

}  // namespace engine::prefs::detail
