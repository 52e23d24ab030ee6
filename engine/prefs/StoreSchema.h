#pragma once
// The layout of the preference file, the checks that a file really is one and is whole, and the
// move of older files to the current layout.

#include "engine/prefs/SqliteDatabase.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::prefs::detail {

// One row per key. The type is kept beside the value so that a read of another type yields
// the absent default; a float is kept as its 32-bit pattern so it reads back bit for bit
// (SQLite would turn a NaN into NULL and widen everything else to double). The checksum covers
// key, type and value, so a flipped byte that SQLite's own checks pass is still caught.
// The two layouts differ only in the checksum column; the SQL text is compared letter for
// letter at open, so both are spelled from the same pieces.
#define LUDO_PREFS_COLUMNS             \
  "CREATE TABLE prefs (\n"             \
  "  key TEXT PRIMARY KEY NOT NULL,\n" \
  "  type TEXT NOT NULL,\n"            \
  "  value NOT NULL,\n"
#define LUDO_PREFS_CHECK                                                                         \
  "  CHECK ((type = 'int' AND typeof(value) = 'integer'\n"                                       \
  "            AND value BETWEEN -2147483648 AND 2147483647)\n"                                  \
  "      OR (type = 'float' AND typeof(value) = 'integer' AND value BETWEEN 0 AND 4294967295)\n" \
  "      OR (type = 'string' AND typeof(value) = 'text'))\n"                                     \
  ") WITHOUT ROWID"
inline constexpr const char* kCreatePrefsTable =
    LUDO_PREFS_COLUMNS "  checksum INTEGER NOT NULL,\n" LUDO_PREFS_CHECK;
// The first layout, without checksums; such a file is moved to the current one when opened.
inline constexpr const char* kCreatePrefsTableVersion1 = LUDO_PREFS_COLUMNS LUDO_PREFS_CHECK;
#undef LUDO_PREFS_COLUMNS
#undef LUDO_PREFS_CHECK

// Marks the file as ours ("Ludo") and the layout above as version 2.
inline constexpr int64_t kApplicationId = 0x4C75646F;
inline constexpr int64_t kSchemaVersion = 2;

struct SchemaCheck {
  enum class Result { Ours, Empty, Foreign, Failed };
  Result result;
  std::string reason;   // why the file is foreign
  SqliteError error;    // when the file could not be read (Failed)
  int64_t version = 0;  // of a file that is Ours: 1 or kSchemaVersion
};

/// Reads only: a file that turns out to belong to someone else is left as it was.
SchemaCheck checkSchema(Database& db);

/// Gives an empty database our layout. Safe when another process does the same at once.
bool createSchema(Database& db, SqliteError& error);

/// Moves a version-1 store to the current layout in one transaction (a kill leaves it as it was).
bool upgradeSchema(Database& db, SqliteError& error);

/// The checksum of one row; an integer value is hashed as its 64-bit value, a text as its bytes.
int64_t rowChecksum(std::string_view key, std::string_view type, int64_t value);
int64_t rowChecksum(std::string_view key, std::string_view type, std::string_view value);

/// The whole file's health: SQLite's full integrity check, then every row's checksum (for a
/// file of the current layout). On a problem returns false with it in `problem` (printable),
/// or with `error` set when the file could not be read at all.
bool passesIntegrityCheck(Database& db, int64_t version, std::string& problem, SqliteError& error);

/// What the first bytes and the size of a file say before SQLite is asked: a store cut short (its
/// size is not a whole number of pages) or a header SQLite would take for read-only. Empty when
/// nothing is wrong or the file is no SQLite file at all (SQLite will say so).
std::string headerProblem(std::string_view header, uintmax_t size);

}  // namespace engine::prefs::detail
