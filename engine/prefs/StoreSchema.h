#pragma once
// The layout of the preference file and the check that a file really is one.

#include "engine/prefs/SqliteDatabase.h"

#include <string>

namespace engine::prefs::detail {

// One row per key. The type is kept beside the value so that a read of another type yields
// the absent default; a float is kept as its 32-bit pattern so it reads back bit for bit
// (SQLite would turn a NaN into NULL and widen everything else to double).
inline constexpr const char* kCreatePrefsTable =
    "CREATE TABLE prefs (\n"
    "  key TEXT PRIMARY KEY NOT NULL,\n"
    "  type TEXT NOT NULL,\n"
    "  value NOT NULL,\n"
    "  CHECK ((type = 'int' AND typeof(value) = 'integer'\n"
    "            AND value BETWEEN -2147483648 AND 2147483647)\n"
    "      OR (type = 'float' AND typeof(value) = 'integer' AND value BETWEEN 0 AND 4294967295)\n"
    "      OR (type = 'string' AND typeof(value) = 'text'))\n"
    ") WITHOUT ROWID";

// Marks the file as ours ("Ludo") and the layout above as version 1.
inline constexpr int64_t kApplicationId = 0x4C75646F;
inline constexpr int64_t kSchemaVersion = 1;

struct SchemaCheck {
  enum class Result { Ours, Empty, Foreign, Failed };
  Result result;
  std::string reason;  // why the file is foreign
  SqliteError error;   // when the file could not be read (Failed)
};

// Reads only: a file that turns out to belong to someone else is left as it was.
SchemaCheck checkSchema(Database& db);

// Gives an empty database our layout. Safe when another process does the same at once.
bool createSchema(Database& db, SqliteError& error);

// PRAGMA quick_check; on a problem returns its first line in `problem`.
bool passesQuickCheck(Database& db, std::string& problem, SqliteError& error);

}  // namespace engine::prefs::detail
