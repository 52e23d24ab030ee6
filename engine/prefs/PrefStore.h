#pragma once
// The persistent preference store: a flat map from a text key to one int, float or string.
// The game sees only the abstract PrefStore; the app opens a SqlitePrefStore on the player's
// data folder and tests use a MemoryPrefStore.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::prefs {

enum class PrefType { Int, Float, String };

class PrefStore {
 public:
  virtual ~PrefStore() = default;

  // Reading an absent key, or a key holding another type, yields the type's zero value.
  virtual int32_t getInt(std::string_view key) const = 0;
  virtual float getFloat(std::string_view key) const = 0;
  virtual std::string getString(std::string_view key) const = 0;

  // A write of another type replaces both the value and the type.
  virtual void setInt(std::string_view key, int32_t v) = 0;
  virtual void setFloat(std::string_view key, float v) = 0;
  virtual void setString(std::string_view key, std::string_view v) = 0;

  virtual bool hasKey(std::string_view key) const = 0;
  virtual void deleteKey(std::string_view key) = 0;
  virtual std::optional<PrefType> typeOf(std::string_view key) const = 0;
  // Sorted by byte order, for the console and tests.
  virtual std::vector<std::string> keys() const = 0;

  /// Runs `writes` as one transaction: every write it makes to this store is kept, or none is
  /// (a failed write or commit, or a crash before the end). Returns whether they were kept.
  /// A transaction begun inside another joins it.
  virtual bool transaction(const std::function<void()>& writes) = 0;
};

// Keeps everything in the process; for tests and headless runs that must leave no file behind.
class MemoryPrefStore : public PrefStore {
 public:
  int32_t getInt(std::string_view key) const override;
  float getFloat(std::string_view key) const override;
  std::string getString(std::string_view key) const override;
  void setInt(std::string_view key, int32_t v) override;
  void setFloat(std::string_view key, float v) override;
  void setString(std::string_view key, std::string_view v) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;
  std::optional<PrefType> typeOf(std::string_view key) const override;
  std::vector<std::string> keys() const override;
  bool transaction(const std::function<void()>& writes) override;

 private:
  using Value = std::variant<int32_t, float, std::string>;  // index order matches PrefType
  void put(std::string_view key, Value value);
  const Value* find(std::string_view key) const;

  std::map<std::string, Value, std::less<>> m_values;
};

namespace detail {
class Database;
struct StoreStatements;
}  // namespace detail

// The store on disk: SQLite in WAL mode, every write committed as it is made, so a crash
// loses nothing written before it. Reads always go to the database, so a write made by
// another process on the same file is seen on the next read. Use from one thread.
class SqlitePrefStore : public PrefStore {
 public:
  // Opens or creates the store file. Never throws for a damaged file: it is moved aside
  // (renamed to "<file>.damaged-<timestamp>") and a fresh store is used; the message is kept.
  // When nothing can be written where the file lives, the store lives in memory for this
  // run (seeded from the file when that can still be read) and messages() says so.
  static std::unique_ptr<SqlitePrefStore> open(const std::filesystem::path& file);
  ~SqlitePrefStore() override;
  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  // What went wrong at open, for the log and the console; empty when all was well.
  const std::vector<std::string>& messages() const;
  // False when the store fell back to memory and nothing will outlive the process.
  bool isPersistent() const;

  int32_t getInt(std::string_view key) const override;
  float getFloat(std::string_view key) const override;
  std::string getString(std::string_view key) const override;
  void setInt(std::string_view key, int32_t v) override;
  void setFloat(std::string_view key, float v) override;
  void setString(std::string_view key, std::string_view v) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;
  std::optional<PrefType> typeOf(std::string_view key) const override;
  std::vector<std::string> keys() const override;
  bool transaction(const std::function<void()>& writes) override;

 private:
  SqlitePrefStore(std::unique_ptr<detail::Database> db, bool persistent, std::vector<std::string> messages);

  std::unique_ptr<detail::Database> m_db;
  std::unique_ptr<detail::StoreStatements> m_statements;
  bool m_persistent;
  std::vector<std::string> m_messages;
};

// $XDG_DATA_HOME/ludo, or ~/.local/share/ludo; created if missing (a failure is logged and
// shows up again when the store is opened there).
std::filesystem::path defaultDataFolder();

}  // namespace engine::prefs
