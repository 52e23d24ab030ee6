// A second process for the store tests: writes into a store file, then exits.
//   prefs_test_writer FILE int KEY VALUE
//   prefs_test_writer FILE fill PREFIX COUNT     (COUNT int keys PREFIX0, PREFIX1, ...)
//   prefs_test_writer FILE crash KEY VALUE       (writes, then dies by SIGKILL, store open)
//   prefs_test_writer FILE crashin KEY VALUE     (dies by SIGKILL inside a transaction that
//                                                 wrote KEY and KEY2, before it commits)

#include "engine/prefs/PrefStore.h"

#include <csignal>
#include <cstdio>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s FILE int|crash|crashin KEY VALUE | FILE fill PREFIX COUNT\n", argv[0]);
    return 2;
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
  } else if (command == "fill") {
    int count = std::stoi(argv[4]);
    for (int i = 0; i < count; ++i) store->setInt(argv[3] + std::to_string(i), i);
  } else {
    return 2;
  }
  return 0;
}
