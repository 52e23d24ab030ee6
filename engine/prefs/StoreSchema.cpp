#include "engine/prefs/StoreSchema.h"

#include <fmt/format.h>

namespace engine::prefs::detail {

namespace {
constexpr const char* kPrefsTableSql =
    "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'";

SchemaCheck failed(const SqliteError& error) { return {SchemaCheck::Result::Failed, {}, error}; }
SchemaCheck foreign(std::string reason) { return {SchemaCheck::Result::Foreign, std::move(reason), {}}; }
}  // namespace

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
  if (*version != kSchemaVersion) {
    return foreign(fmt::format("its format version {} is not one this game knows", *version));
  }
  std::optional<std::string> tableSql = db.queryText(kPrefsTableSql, error);
  if (!tableSql) {
    if (error.code != SQLITE_OK) return failed(error);
    return foreign("it has no preference table");
  }
  if (*tableSql != kCreatePrefsTable) return foreign("its preference table has another layout");
  return {SchemaCheck::Result::Ours, {}, {}};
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

bool passesQuickCheck(Database& db, std::string& problem, SqliteError& error) {
  auto result = db.queryText("PRAGMA quick_check(1)", error);
  if (!result) {
    problem = error.message;
    return false;
  }
  if (*result == "ok") return true;
  problem = *result;
  return false;
}

}  // namespace engine::prefs::detail
