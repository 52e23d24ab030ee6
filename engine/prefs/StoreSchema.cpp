#include "engine/prefs/StoreSchema.h"

#include <fmt/format.h>

#include <cstring>
#include <vector>

namespace engine::prefs::detail {

namespace {
constexpr const char* kPrefsTableSql =
    "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'";

SchemaCheck failed(const SqliteError& error) { return {SchemaCheck::Result::Failed, {}, error}; }
SchemaCheck foreign(std::string reason) { return {SchemaCheck::Result::Foreign, std::move(reason), {}}; }

// FNV-1a: any change of a single byte changes the sum, which is all random damage needs.
class Checksum {
 public:
  void add(std::string_view bytes) {
    addLength(bytes.size());  // framed, so "ab"+"c" and "a"+"bc" differ
    for (unsigned char c : bytes) addByte(c);
  }
  void add(int64_t value) {
    auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) addByte(static_cast<unsigned char>(bits >> (8 * i)));
  }
  int64_t value() const { return static_cast<int64_t>(m_hash); }

 private:
  void addLength(size_t n) { add(static_cast<int64_t>(n)); }
  void addByte(unsigned char c) { m_hash = (m_hash ^ c) * 0x100000001b3ull; }
  uint64_t m_hash = 0xcbf29ce484222325ull;
};

Checksum keyAndType(std::string_view key, std::string_view type) {
  Checksum sum;
  sum.add(key);
  sum.add(type);
  return sum;
}

// Runs `sql` (a statement without parameters) and hands every row to `row` until it returns
// false; false on error. Preparing may fail on a damaged file, which must not throw.
template <class Row>
bool forEachRow(Database& db, const char* sql, SqliteError& error, Row row) {
  std::unique_ptr<Statement> statement;
  if (!Statement::prepare(db, sql, statement, error)) return false;
  int rc;
  while ((rc = statement->step()) == SQLITE_ROW) {
    if (!row(*statement)) return true;
  }
  if (rc == SQLITE_DONE) return true;
  error = db.lastError();
  return false;
}

// One row as read from either layout, for the upgrade.
struct StoredRow {
  std::string key, type;
  bool isText;
  int64_t number;
  std::string text;
};
}  // namespace

int64_t rowChecksum(std::string_view key, std::string_view type, int64_t value) {
  Checksum sum = keyAndType(key, type);
  sum.add(value);
  return sum.value();
}

int64_t rowChecksum(std::string_view key, std::string_view type, std::string_view value) {
  Checksum sum = keyAndType(key, type);
  sum.add(value);
  return sum.value();
}

SchemaCheck checkSchema(Database& db) {
  SqliteError error;
  auto objects = db.queryInt("SELECT count(*) FROM sqlite_schema", error);
  if (!objects) return failed(error);
  auto applicationId = db.queryInt("PRAGMA application_id", error);
  if (!applicationId) return failed(error);
  auto version = db.queryInt("PRAGMA user_version", error);
  if (!version) return failed(error);

  if (*objects == 0 && *applicationId == 0 && *version == 0) {
    return {SchemaCheck::Result::Empty, {}, {}};
  }
  if (*applicationId != kApplicationId) {
    return foreign("it is an SQLite database of another program");
  }
  if (*version != kSchemaVersion && *version != 1) {
    return foreign(fmt::format("its format version {} is not one this game knows", *version));
  }
  std::optional<std::string> tableSql = db.queryText(kPrefsTableSql, error);
  if (!tableSql) {
    if (error.code != SQLITE_OK) return failed(error);
    return foreign("it has no preference table");
  }
  const char* expected = *version == kSchemaVersion ? kCreatePrefsTable : kCreatePrefsTableVersion1;
  if (*tableSql != expected) return foreign("its preference table has another layout");
  if (*objects != 1) return foreign("it holds more than the preference table");
  return {SchemaCheck::Result::Ours, {}, {}, *version};
}

bool createSchema(Database& db, SqliteError& error) {
  // IMMEDIATE takes the write lock first, so a second process creating the same file waits
  // and then finds the table made.
  if (!db.exec("BEGIN IMMEDIATE", error)) return false;
  auto objects = db.queryInt("SELECT count(*) FROM sqlite_schema", error);
  bool ok = objects.has_value();
  if (ok && *objects == 0) {
    std::string pragmas =
        fmt::format("PRAGMA application_id = {}; PRAGMA user_version = {};", kApplicationId, kSchemaVersion);
    ok = db.exec(kCreatePrefsTable, error) && db.exec(pragmas.c_str(), error);
  }
  if (ok) return db.exec("COMMIT", error);
  SqliteError ignored;
  db.exec("ROLLBACK", ignored);
  return false;
}

bool upgradeSchema(Database& db, SqliteError& error) {
  if (!db.exec("BEGIN IMMEDIATE", error)) return false;
  // Another process may have upgraded the file while this one waited for the lock.
  auto version = db.queryInt("PRAGMA user_version", error);
  bool ok = version.has_value();
  if (ok && *version == 1) {
    std::vector<StoredRow> rows;
    ok = forEachRow(db, "SELECT key, type, value FROM prefs", error, [&rows](Statement& row) {
      bool isText = row.columnType(2) == SQLITE_TEXT;
      rows.push_back({std::string(row.columnText(0)), std::string(row.columnText(1)), isText,
                      isText ? 0 : row.columnInt(2),
                      isText ? std::string(row.columnText(2)) : std::string()});
      return true;
    });
    std::string pragma = fmt::format("PRAGMA user_version = {}", kSchemaVersion);
    ok = ok && db.exec("DROP TABLE prefs", error) && db.exec(kCreatePrefsTable, error) &&
         db.exec(pragma.c_str(), error);
    if (ok) {
      std::unique_ptr<Statement> insert;
      ok = Statement::prepare(db, "INSERT INTO prefs (key, type, value, checksum) VALUES (?1, ?2, ?3, ?4)",
                              insert, error);
      for (size_t i = 0; ok && i < rows.size(); ++i) {
        const StoredRow& r = rows[i];
        StatementUse use(*insert);
        use->bindText(1, r.key);
        use->bindText(2, r.type);
        if (r.isText) {
          use->bindText(3, r.text);
          use->bindInt(4, rowChecksum(r.key, r.type, r.text));
        } else {
          use->bindInt(3, r.number);
          use->bindInt(4, rowChecksum(r.key, r.type, r.number));
        }
        if (use->step() != SQLITE_DONE) {
          error = db.lastError();
          ok = false;
        }
      }
    }
  }
  if (ok) return db.exec("COMMIT", error);
  SqliteError ignored;
  db.exec("ROLLBACK", ignored);
  return false;
}

bool passesIntegrityCheck(Database& db, int64_t version, std::string& problem, SqliteError& error) {
  // The full check, not quick_check: it also compares each page's free-space accounting, which
  // is what catches a row lost to a flipped cell count.
  auto result = db.queryText("PRAGMA integrity_check(1)", error);
  if (!result) {
    problem = printable(error.message);
    return false;
  }
  if (*result != "ok") {
    problem = printable(*result);
    return false;
  }
  if (version != kSchemaVersion) return true;
  bool whole = true;
  bool read = forEachRow(db, "SELECT key, type, value, checksum FROM prefs", error, [&](Statement& row) {
    std::string_view key = row.columnText(0), type = row.columnText(1);
    int64_t expected = row.columnType(2) == SQLITE_TEXT ? rowChecksum(key, type, row.columnText(2))
                                                        : rowChecksum(key, type, row.columnInt(2));
    if (row.columnType(3) == SQLITE_INTEGER && row.columnInt(3) == expected) return true;
    problem = fmt::format("the stored value of \"{}\" does not match its checksum", printable(key));
    whole = false;
    return false;
  });
  if (!read) problem = printable(error.message);
  return read && whole;
}

std::string headerProblem(std::string_view header, uintmax_t size) {
  constexpr std::string_view kMagic("SQLite format 3\0", 16);
  if (header.size() < 100 || header.substr(0, 16) != kMagic) return {};
  auto byte = [&header](size_t i) { return static_cast<unsigned char>(header[i]); };
  uint32_t pageSize = (byte(16) << 8) | byte(17);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return {};  // SQLite rejects it itself
  if (size % pageSize != 0) {
    return fmt::format("it was cut short: {} bytes is not a whole number of {}-byte pages", size, pageSize);
  }
  // 1 and 2 are the rollback and write-ahead formats; SQLite would open anything higher
  // read-only, and the store would wrongly stop saving instead of starting over.
  if (byte(18) < 1 || byte(18) > 2 || byte(19) < 1 || byte(19) > 2) return "its header is damaged";
  return {};
}

}  // namespace engine::prefs::detail
