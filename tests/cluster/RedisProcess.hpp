#pragma once
// A real redis-server for the cluster tests, on a free loopback port,
// keeping nothing on disk; it can be killed and started again on the same
// port. Also a replica of another, or a sentinel (redis-server --sentinel)
// watching a primary, with its configuration in a folder of its own.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ludo::testing {

// A loopback port nothing listens on at the moment.
std::uint16_t freeLoopbackPort();

class RedisProcess {
 public:
  RedisProcess();
  // With more arguments for redis-server, e.g. {"--replicaof", "127.0.0.1", "6379"}.
  explicit RedisProcess(std::vector<std::string> more);
  struct Sentinel {
    std::uint16_t primaryPort;
    std::string name;
    int quorum;
  };
  // A sentinel watching the primary, which it takes for gone after 500 ms of silence.
  explicit RedisProcess(const Sentinel& watching);
  ~RedisProcess();
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;

  bool running() const { return m_pid > 0; }
  std::uint16_t port() const { return m_port; }
  // Starts it (again) and waits until it takes connections; false when it does not.
  bool start();
  void kill9();
  // Stops it where it stands (SIGSTOP) and lets it go on (SIGCONT): its
  // connections stay open and unanswered meanwhile.
  void freeze();
  void thaw();
  // What redis-cli prints for `command` sent to it.
  std::string ask(const std::string& command) const;

 private:
  pid_t m_pid = -1;
  std::uint16_t m_port = 0;
  std::vector<std::string> m_args;  // after the program's name
  std::string m_folder;             // a sentinel's, removed at the end
};

}  // namespace ludo::testing
