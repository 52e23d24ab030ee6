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

/// What became of a write or a delete. Only Saved means it will outlive the game.
enum class WriteResult {
  Saved,           ///< on disk (for a MemoryPrefStore: in its map, all it ever promises)
  KeptForThisRun,  ///< saving is off (the store lives in memory): it holds until the game closes
  Busy,            ///< another program held the file's lock past the wait; nothing changed
  DiskFull,        ///< no room left on the disk; nothing changed
  Failed,          ///< the file could not be written (I/O error, read-only, damage); nothing changed
};

/// A short phrase for a message: "the disk is full", "saving is off"...
std::string_view describe(WriteResult result);

class PrefStore {
 public:
  virtual ~PrefStore() = default;

  // Reading an absent key, or a key holding another type, yields the type's zero value.
  virtual int32_t getInt(std::string_view key) const = 0;
  virtual float getFloat(std::string_view key) const = 0;
  virtual std::string getString(std::string_view key) const = 0;

  // A write of another type replaces both the value and the type. Anything but Saved means
  // the write did not reach the disk, and the caller decides whether to retry or tell the player.
  virtual WriteResult setInt(std::string_view key, int32_t v) = 0;
  virtual WriteResult setFloat(std::string_view key, float v) = 0;
  virtual WriteResult setString(std::string_view key, std::string_view v) = 0;

  virtual bool hasKey(std::string_view key) const = 0;
  virtual WriteResult deleteKey(std::string_view key) = 0;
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
  WriteResult setInt(std::string_view key, int32_t v) override;
  WriteResult setFloat(std::string_view key, float v) override;
  WriteResult setString(std::string_view key, std::string_view v) override;
  bool hasKey(std::string_view key) const override;
  WriteResult deleteKey(std::string_view key) override;
  std::optional<PrefType> typeOf(std::string_view key) const override;
  std::vector<std::string> keys() const override;
  bool transaction(const std::function<void()>& writes) override;

 private:
  using Value = std::variant<int32_t, float, std::string>;  // index order matches PrefType
  WriteResult put(std::string_view key, Value value);
  const Value* find(std::string_view key) const;

  std::map<std::string, Value, std::less<>> m_values;
};

namespace detail {
class Database;
struct StoreStatements;
}  // namespace detail

// The store on disk: SQLite in WAL mode, every write committed as it is made, so a crash
// loses nothing a setter reported Saved. Reads always go to the database, so a write made by
// another process on the same file is seen on the next read. Every value carries a checksum,
// checked at open and at each read. Use from one thread.
class SqlitePrefStore : public PrefStore {
 public:
  // Opens or creates the store file. Never throws for a damaged file: it is moved aside
  // (renamed to "<file>.damaged-<timestamp>") and a fresh store is used; the message is kept.
  // When nothing can be written where the file lives, or the file may not be read, the store
  // lives in memory for this run (seeded from the file when that can still be read) and
  // messages() says so. A new file is built under a temporary name and renamed into place.
  static std::unique_ptr<SqlitePrefStore> open(const std::filesystem::path& file);
  ~SqlitePrefStore() override;
  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  // What went wrong at open, for the log and the console; empty when all was well.
  const std::vector<std::string>& messages() const;
  // False when the store fell back to memory and nothing will outlive the process.
  bool isPersistent() const;
  // True when a damaged file was moved aside at open: the player's values started over.
  bool wasReset() const;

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
  bool transaction(const std::function<void()>& writes) override;

 private:
  SqlitePrefStore(std::unique_ptr<detail::Database> db, bool persistent, bool reset,
                  std::vector<std::string> messages);
  WriteResult finishWrite(int rc, std::string_view operation, std::string_view key);

  std::unique_ptr<detail::Database> m_db;
  std::unique_ptr<detail::StoreStatements> m_statements;
  bool m_persistent;
  bool m_reset;
  std::vector<std::string> m_messages;
};

// $XDG_DATA_HOME/ludo, or ~/.local/share/ludo; created if missing (a failure is logged and
// shows up again when the store is opened there).
std::filesystem::path defaultDataFolder();

}  // namespace engine::prefs
