#pragma once
// A real redis-server for the cluster tests, on a free loopback port,
// keeping nothing on disk; it can be killed and started again on the same port.

#include <sys/types.h>

#include <cstdint>

namespace ludo::testing {

// A loopback port nothing listens on at the moment.
std::uint16_t freeLoopbackPort();

class RedisProcess {
 public:
  RedisProcess();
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

 private:
  pid_t m_pid = -1;
  std::uint16_t m_port = 0;
};

}  // namespace ludo::testing
