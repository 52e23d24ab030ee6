#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SqliteDatabase.h"
#include "engine/prefs/StoreSchema.h"

#include <spdlog/spdlog.h>

#include <set>

#include "engine/core/BitCast.h"

namespace engine::prefs {

using detail::Statement;
using detail::StatementUse;
using detail::StoreStatements;

struct detail::StoreStatements {
  explicit StoreStatements(detail::Database& db)
      : get(db, "SELECT type, value, checksum FROM prefs WHERE key = ?1"),
        put(db,
            "INSERT INTO prefs (key, type, value, checksum) VALUES (?1, ?2, ?3, ?4) "
            "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value, "
            "checksum = excluded.checksum"),
        remove(db, "DELETE FROM prefs WHERE key = ?1"),
        keys(db, "SELECT key FROM prefs ORDER BY key") {}

  Statement get, put, remove, keys;
  // Reads are const for the game but still touch the statements and the failure logs. Reads
  // and writes keep their own: a read that works says nothing about a full disk.
  detail::FailureLog readFailures, writeFailures;
  // Keys found not matching their checksum, each logged once (a badge reads its key every frame).
  std::set<std::string, std::less<>> damagedKeys;
  int transactionDepth = 0;        // open transaction() calls
  bool transactionFailed = false;  // a write inside the open transaction did not take
};

namespace {
constexpr std::string_view typeName(PrefType type) {
  switch (type) {
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::String: return "string";
  }
  return "string";
}

std::optional<PrefType> parseType(std::string_view name) {
  if (name == "int") return PrefType::Int;
  if (name == "float") return PrefType::Float;
  if (name == "string") return PrefType::String;
  return std::nullopt;  // the table's CHECK makes this unreachable
}

int64_t floatBits(float v) { return engine::bitCast<uint32_t>(v); }
float floatFromBits(int64_t bits) { return engine::bitCast<float>(static_cast<uint32_t>(bits)); }

// Whether a row read by `get` still matches its checksum. The file was checked whole at open;
// this catches damage done while the game runs (another program writing into the file).
bool rowIsWhole(std::string_view key, Statement& row) {
  std::string_view type = row.columnText(0);
  int64_t expected = row.columnType(1) == SQLITE_TEXT ? detail::rowChecksum(key, type, row.columnText(1))
                                                      : detail::rowChecksum(key, type, row.columnInt(1));
  return row.columnType(2) == SQLITE_INTEGER && row.columnInt(2) == expected;
}

// Runs the lookup of `key` and hands the row (if any) to `read`, which returns the result for
// a present key of the right type; everything else gives `absent`.
template <class T, class Read>
T lookup(StoreStatements& s, detail::Database& db, std::string_view key, T absent, Read read) {
  StatementUse use(s.get);
  use->bindText(1, key);
  int rc = use->step();
  if (rc == SQLITE_ROW) {
    if (!rowIsWhole(key, *use)) {
      if (s.damagedKeys.emplace(key).second) {
        spdlog::error(
            "Preferences: the stored value of \"{}\" does not match its checksum, so it reads as absent; "
            "the file will be checked when the game starts again",
            detail::printable(key));
      }
      return absent;
    }
    s.readFailures.succeeded();
    return read(*use);
  }
  if (rc == SQLITE_DONE) {
    s.readFailures.succeeded();
  } else {
    s.readFailures.failed("reading", key, db.lastError());
  }
  return absent;
}

WriteResult resultOf(const detail::SqliteError& error) {
  switch (error.code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return WriteResult::Busy;
    case SQLITE_FULL: return WriteResult::DiskFull;
    default: return WriteResult::Failed;
  }
}

// Outside transaction(), every write is its own autocommit transaction: durable the moment it
// returns Saved. A full disk may only be a log that has grown: it is folded into the file and the
// write tried again (not inside a transaction, whose own writes hold the log).
int stepWrite(detail::Database& db, Statement& statement) {
  int rc = statement.step();
  if ((rc & 0xff) != SQLITE_FULL || !sqlite3_get_autocommit(db.handle())) return rc;
  statement.rewind();
  sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  return statement.step();
}

template <class Bind>
int write(StoreStatements& s, detail::Database& db, std::string_view key, PrefType type, Bind bindValue) {
  StatementUse use(s.put);
  use->bindText(1, key);
  use->bindText(2, typeName(type));
  bindValue(*use);
  return stepWrite(db, *use);
}
}  // namespace

SqlitePrefStore::SqlitePrefStore(std::unique_ptr<detail::Database> db, bool persistent, bool reset,
                                 std::vector<std::string> messages)
    : m_db(std::move(db)),
      m_statements(std::make_unique<StoreStatements>(*m_db)),
      m_persistent(persistent),
      m_reset(reset),
      m_messages(std::move(messages)) {}

SqlitePrefStore::~SqlitePrefStore() = default;

const std::vector<std::string>& SqlitePrefStore::messages() const { return m_messages; }
bool SqlitePrefStore::isPersistent() const { return m_persistent; }
bool SqlitePrefStore::wasReset() const { return m_reset; }

WriteResult SqlitePrefStore::finishWrite(int rc, std::string_view operation, std::string_view key) {
  if (rc == SQLITE_DONE) {
    m_statements->writeFailures.succeeded();
    return m_persistent ? WriteResult::Saved : WriteResult::KeptForThisRun;
  }
  detail::SqliteError error = m_db->lastError();
  if (m_statements->transactionDepth > 0) {
    m_statements->transactionFailed = true;  // transaction() rolls all of it back
  } else if (!sqlite3_get_autocommit(m_db->handle())) {
    // A failed autocommit statement normally rolls itself back; make sure nothing stays open
    // to be committed, half-made, by the next write.
    detail::SqliteError ignored;
    m_db->exec("ROLLBACK", ignored);
  }
  m_statements->writeFailures.failed(operation, key, error);
  return resultOf(error);
}

int32_t SqlitePrefStore::getInt(std::string_view key) const {
  return lookup<int32_t>(*m_statements, *m_db, key, 0, [](Statement& row) {
    return parseType(row.columnText(0)) == PrefType::Int ? static_cast<int32_t>(row.columnInt(1)) : 0;
  });
}

float SqlitePrefStore::getFloat(std::string_view key) const {
  return lookup<float>(*m_statements, *m_db, key, 0.0f, [](Statement& row) {
    return parseType(row.columnText(0)) == PrefType::Float ? floatFromBits(row.columnInt(1)) : 0.0f;
  });
}

std::string SqlitePrefStore::getString(std::string_view key) const {
  return lookup<std::string>(*m_statements, *m_db, key, {}, [](Statement& row) {
    return parseType(row.columnText(0)) == PrefType::String ? std::string(row.columnText(1)) : std::string();
  });
}

std::optional<PrefType> SqlitePrefStore::typeOf(std::string_view key) const {
  return lookup<std::optional<PrefType>>(*m_statements, *m_db, key, std::nullopt,
                                         [](Statement& row) { return parseType(row.columnText(0)); });
}

bool SqlitePrefStore::hasKey(std::string_view key) const { return typeOf(key).has_value(); }

WriteResult SqlitePrefStore::setInt(std::string_view key, int32_t v) {
  int rc = write(*m_statements, *m_db, key, PrefType::Int, [key, v](Statement& st) {
    st.bindInt(3, v);
    st.bindInt(4, detail::rowChecksum(key, typeName(PrefType::Int), v));
  });
  return finishWrite(rc, "writing", key);
}

WriteResult SqlitePrefStore::setFloat(std::string_view key, float v) {
  int rc = write(*m_statements, *m_db, key, PrefType::Float, [key, v](Statement& st) {
    st.bindInt(3, floatBits(v));
    st.bindInt(4, detail::rowChecksum(key, typeName(PrefType::Float), floatBits(v)));
  });
  return finishWrite(rc, "writing", key);
}

WriteResult SqlitePrefStore::setString(std::string_view key, std::string_view v) {
  int rc = write(*m_statements, *m_db, key, PrefType::String, [key, v](Statement& st) {
    st.bindText(3, v);
    st.bindInt(4, detail::rowChecksum(key, typeName(PrefType::String), v));
  });
  return finishWrite(rc, "writing", key);
}

WriteResult SqlitePrefStore::deleteKey(std::string_view key) {
  StatementUse use(m_statements->remove);
  use->bindText(1, key);
  return finishWrite(stepWrite(*m_db, *use), "deleting", key);
}

std::vector<std::string> SqlitePrefStore::keys() const {
  std::vector<std::string> result;
  StatementUse use(m_statements->keys);
  int rc;
  while ((rc = use->step()) == SQLITE_ROW) result.emplace_back(use->columnText(0));
  if (rc == SQLITE_DONE) {
    m_statements->readFailures.succeeded();
  } else {
    m_statements->readFailures.failed("listing", "", m_db->lastError());
  }
  return result;
}

bool SqlitePrefStore::transaction(const std::function<void()>& writes) {
  StoreStatements& s = *m_statements;
  if (s.transactionDepth > 0) {  // joins the outer one, which commits or rolls back for both
    ++s.transactionDepth;
    writes();
    --s.transactionDepth;
    return !s.transactionFailed;
  }
  detail::SqliteError error;
  // IMMEDIATE takes the write lock now (waiting out the busy timeout), so no other
  // writer can slip in between our reads and our writes
  if (!m_db->exec("BEGIN IMMEDIATE", error)) {
    s.writeFailures.failed("beginning a transaction", "", error);
    return false;
  }
  s.transactionDepth = 1;
  s.transactionFailed = false;
  writes();
  s.transactionDepth = 0;
  if (!s.transactionFailed && m_db->exec("COMMIT", error)) return true;
  if (!s.transactionFailed) s.writeFailures.failed("committing a transaction", "", error);
  detail::SqliteError ignored;
  m_db->exec("ROLLBACK", ignored);  // none of the writes stays
  s.transactionFailed = false;
  return false;
}

}  // namespace engine::prefs
