// A second process for the store tests: writes into a store file, then exits.
//   prefs_test_writer FILE int KEY VALUE
//   prefs_test_writer FILE fill PREFIX COUNT     (COUNT int keys PREFIX0, PREFIX1, ...)
//   prefs_test_writer FILE crash KEY VALUE       (writes, then dies by SIGKILL, store open)
//   prefs_test_writer FILE crashin KEY VALUE     (dies by SIGKILL inside a transaction that
//                                                 wrote KEY and KEY2, before it commits)
//   prefs_test_writer FILE count KEY STEP        (adds 1 to KEY again and again, printing each
//                                                 value the store reported Saved, until killed;
//                                                 every STEP-th write also sets a string key)
//   prefs_test_writer FILE half-create - -       (as an older build did: creates the store in
//                                                 place with a rollback journal and dies by
//                                                 SIGKILL before the creation commits)

#include "engine/prefs/PrefStore.h"
#include "engine/prefs/StoreSchema.h"

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(
        stderr, "usage: %s FILE int|crash|crashin KEY VALUE | FILE fill PREFIX COUNT | FILE count KEY STEP\n",
        argv[0]);
    return 2;
  }
  if (std::string(argv[2]) == "half-create") {
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK) return 3;
    // A tiny cache makes SQLite write pages into the file before the commit, so the journal is
    // what a reader must use to undo them.
    std::string sql = std::string("PRAGMA cache_size = 1; BEGIN IMMEDIATE; ") +
                      engine::prefs::detail::kCreatePrefsTableVersion1 +
                      "; PRAGMA application_id = 1282761839; PRAGMA user_version = 1;"
                      " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                      " INSERT INTO prefs SELECT 'key' || i, 'string', printf('%.200c', 'x') FROM n;";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return 3;
    kill(getpid(), SIGKILL);
  }
  auto store = engine::prefs::SqlitePrefStore::open(argv[1]);
  if (!store->isPersistent()) return 3;
  std::string command = argv[2];
  if (command == "int") {
    store->setInt(argv[3], std::stoi(argv[4]));
  } else if (command == "crash") {
    store->setInt(argv[3], std::stoi(argv[4]));
    kill(getpid(), SIGKILL);
  } else if (command == "crashin") {
    store->transaction([&] {
      store->setInt(argv[3], std::stoi(argv[4]));
      store->setInt(std::string(argv[3]) + "2", std::stoi(argv[4]));
      kill(getpid(), SIGKILL);
    });
  } else if (command == "count") {
    int step = std::stoi(argv[4]);
    for (int32_t n = store->getInt(argv[3]) + 1;; ++n) {
      if (store->setInt(argv[3], n) != engine::prefs::WriteResult::Saved) return 4;
      if (n % step == 0 && store->setString("name" + std::to_string(n % 7), "Guest" + std::to_string(n)) !=
                               engine::prefs::WriteResult::Saved) {
        return 4;
      }
      std::printf("%d\n", n);
      std::fflush(stdout);
    }
  } else if (command == "fill") {
    int count = std::stoi(argv[4]);
    for (int i = 0; i < count; ++i) store->setInt(argv[3] + std::to_string(i), i);
  } else {
    return 2;
  }
  return 0;
}
