#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SqliteDatabase.h"

#include <bit>

namespace engine::prefs {

using detail::Statement;
using detail::StatementUse;
using detail::StoreStatements;

struct detail::StoreStatements {
  explicit StoreStatements(detail::Database& db)
      : get(db, "SELECT type, value FROM prefs WHERE key = ?1"),
        put(db,
            "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"),
        remove(db, "DELETE FROM prefs WHERE key = ?1"),
        keys(db, "SELECT key FROM prefs ORDER BY key") {}

  Statement get, put, remove, keys;
  // Reads are const for the game but still touch the statements and the failure log.
  detail::FailureLog failures;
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

int64_t floatBits(float v) { return std::bit_cast<uint32_t>(v); }
float floatFromBits(int64_t bits) { return std::bit_cast<float>(static_cast<uint32_t>(bits)); }

// Runs the lookup of `key` and hands the row (if any) to `read`, which returns the result for
// a present key of the right type; everything else gives `absent`.
template <class T, class Read>
T lookup(StoreStatements& s, detail::Database& db, std::string_view key, T absent, Read read) {
  StatementUse use(s.get);
  use->bindText(1, key);
  int rc = use->step();
  if (rc == SQLITE_ROW) {
    s.failures.succeeded();
    return read(*use);
  }
  if (rc == SQLITE_DONE) {
    s.failures.succeeded();
  } else {
    s.failures.failed("reading", key, db.lastError());
  }
  return absent;
}

// Every write is its own autocommit transaction: durable the moment it returns.
template <class Bind>
void write(StoreStatements& s, detail::Database& db, std::string_view key, PrefType type, Bind bindValue) {
  StatementUse use(s.put);
  use->bindText(1, key);
  use->bindText(2, typeName(type));
  bindValue(*use);
  if (use->step() == SQLITE_DONE) {
    s.failures.succeeded();
  } else {
    s.failures.failed("writing", key, db.lastError());
    if (s.transactionDepth > 0) s.transactionFailed = true;
  }
}
}  // namespace

SqlitePrefStore::SqlitePrefStore(std::unique_ptr<detail::Database> db, bool persistent,
                                 std::vector<std::string> messages)
    : m_db(std::move(db)),
      m_statements(std::make_unique<StoreStatements>(*m_db)),
      m_persistent(persistent),
      m_messages(std::move(messages)) {}

SqlitePrefStore::~SqlitePrefStore() = default;

const std::vector<std::string>& SqlitePrefStore::messages() const { return m_messages; }
bool SqlitePrefStore::isPersistent() const { return m_persistent; }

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

void SqlitePrefStore::setInt(std::string_view key, int32_t v) {
  write(*m_statements, *m_db, key, PrefType::Int, [v](Statement& st) { st.bindInt(3, v); });
}

void SqlitePrefStore::setFloat(std::string_view key, float v) {
  write(*m_statements, *m_db, key, PrefType::Float, [v](Statement& st) { st.bindInt(3, floatBits(v)); });
}

void SqlitePrefStore::setString(std::string_view key, std::string_view v) {
  write(*m_statements, *m_db, key, PrefType::String, [v](Statement& st) { st.bindText(3, v); });
}

void SqlitePrefStore::deleteKey(std::string_view key) {
  StatementUse use(m_statements->remove);
  use->bindText(1, key);
  if (use->step() == SQLITE_DONE) {
    m_statements->failures.succeeded();
  } else {
    m_statements->failures.failed("deleting", key, m_db->lastError());
    if (m_statements->transactionDepth > 0) m_statements->transactionFailed = true;
  }
}

std::vector<std::string> SqlitePrefStore::keys() const {
  std::vector<std::string> result;
  StatementUse use(m_statements->keys);
  int rc;
  while ((rc = use->step()) == SQLITE_ROW) result.emplace_back(use->columnText(0));
  if (rc == SQLITE_DONE) {
    m_statements->failures.succeeded();
  } else {
    m_statements->failures.failed("listing", "", m_db->lastError());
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
    s.failures.failed("beginning a transaction", "", error);
    return false;
  }
  s.transactionDepth = 1;
  s.transactionFailed = false;
  writes();
  s.transactionDepth = 0;
  if (!s.transactionFailed && m_db->exec("COMMIT", error)) return true;
  if (!s.transactionFailed) s.failures.failed("committing a transaction", "", error);
  detail::SqliteError ignored;
  m_db->exec("ROLLBACK", ignored);  // none of the writes stays
  s.transactionFailed = false;
  return false;
}

}  // namespace engine::prefs
