/*
 * Starts a child process from an argument list, then leaves a detached thread to wait for it, so
 * the caller learns only whether the start worked.
 */
#include "engine/platform/ProcessLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace engine::platform {

namespace {
// Frees the file actions however spawnDetached returns.
struct FileActions {
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
  posix_spawn_file_actions_t actions;
};
}  // namespace

bool spawnDetached(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty() || argv[0].empty()) {
    error = "no program given";
    return false;
  }
  std::vector<std::string> args = argv;  // posix_spawnp wants writable strings
  std::vector<char*> pointers;
  // These point into args, which must not change or go away before the spawn call.
  for (std::string& arg : args) pointers.push_back(arg.data());
  // The argument array must end with a null pointer.
  pointers.push_back(nullptr);

  FileActions files;
  posix_spawn_file_actions_addopen(&files.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  pid_t pid = -1;
  int rc = posix_spawnp(&pid, pointers[0], &files.actions, nullptr, pointers.data(), environ);
  if (rc != 0) {
    // posix_spawnp returns its error code, so rc is read here and not errno.
    error = argv[0] + ": " + std::strerror(rc);
    return false;
  }
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait; without the retry the child could stay a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  }).detach();
  return true;
}

}  // namespace engine::platform
