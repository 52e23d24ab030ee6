#pragma once
// A store that tells someone after every change it passes on: the browser
// build copies its files to IndexedDB then, so a closed tab loses nothing.
// Reads go straight through; the wrapped store keeps all the rules.

#include <functional>

#include "engine/prefs/PrefStore.h"

namespace engine::prefs {

class WriteThroughPrefStore : public PrefStore {
 public:
  using AfterWrite = std::function<void()>;
  /// `inner` must outlive this; `afterWrite` runs after each set and each delete made
  /// outside a transaction.
  WriteThroughPrefStore(PrefStore& inner, AfterWrite afterWrite);

  int32_t getInt(std::string_view key) const override;
  float getFloat(std::string_view key) const override;
  std::string getString(std::string_view key) const override;
  WriteResult setInt(std::string_view key, int32_t v) override;
  WriteResult setFloat(std::string_view key, float v) override;
  WriteResult setString(std::string_view key, std::string_view v) override;
  bool hasKey(std::string_view key) const override;
  WriteResult deleteKey(std::string_view key) override;
  std::optional<PrefType> typeOf(std::string_view key) const override;
  std::vector<std::string> keys() const override;
  /// Told once, when the outermost transaction is over (kept or not).
  bool transaction(const std::function<void()>& writes) override;

 private:
  void changed();

  PrefStore& m_inner;
  AfterWrite m_afterWrite;
  int m_transactionDepth = 0;
};

}  // namespace engine::prefs
