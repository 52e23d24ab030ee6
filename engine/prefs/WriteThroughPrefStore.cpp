/*
 * Passes each call on to the wrapped store and runs a callback after writes. The setters,
 * deleteKey() and transaction() all end in changed(), which stays silent while a transaction is
 * open. The depth count they share holds the callback back for writes made inside one, so the
 * outermost transaction reports them together.
 */
#include "engine/prefs/WriteThroughPrefStore.h"

namespace engine::prefs {

WriteThroughPrefStore::WriteThroughPrefStore(PrefStore& inner, AfterWrite afterWrite)
    : m_inner(inner), m_afterWrite(std::move(afterWrite)) {}

int32_t WriteThroughPrefStore::getInt(std::string_view key) const { return m_inner.getInt(key); }
float WriteThroughPrefStore::getFloat(std::string_view key) const { return m_inner.getFloat(key); }
std::string WriteThroughPrefStore::getString(std::string_view key) const { return m_inner.getString(key); }
bool WriteThroughPrefStore::hasKey(std::string_view key) const { return m_inner.hasKey(key); }
std::optional<PrefType> WriteThroughPrefStore::typeOf(std::string_view key) const {
  return m_inner.typeOf(key);
}
std::vector<std::string> WriteThroughPrefStore::keys() const { return m_inner.keys(); }

WriteResult WriteThroughPrefStore::setInt(std::string_view key, int32_t v) {
  WriteResult result = m_inner.setInt(key, v);
  changed();
  return result;
}

WriteResult WriteThroughPrefStore::setFloat(std::string_view key, float v) {
  WriteResult result = m_inner.setFloat(key, v);
  changed();
  return result;
}

WriteResult WriteThroughPrefStore::setString(std::string_view key, std::string_view v) {
  WriteResult result = m_inner.setString(key, v);
  changed();
  return result;
}

WriteResult WriteThroughPrefStore::deleteKey(std::string_view key) {
  WriteResult result = m_inner.deleteKey(key);
  changed();
  return result;
}

// A nested call raises the depth to 2 and ends at 1, so only the outer one reaches 0 and reports.
// On an exception the depth must still drop, or the callback would never run again.
bool WriteThroughPrefStore::transaction(const std::function<void()>& writes) {
  ++m_transactionDepth;
  bool kept = false;
  try {
    kept = m_inner.transaction(writes);
  } catch (...) {
    --m_transactionDepth;
    throw;
  }
  --m_transactionDepth;
  changed();
  return kept;
}

void WriteThroughPrefStore::changed() {
  // Calling an empty std::function would throw, hence the second test.
  if (m_transactionDepth == 0 && m_afterWrite) m_afterWrite();
}

}  // namespace engine::prefs
