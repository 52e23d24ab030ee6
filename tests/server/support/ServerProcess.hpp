#pragma once
// Starts the real ludo-server on free loopback ports for a test and stops it
// at the end. The binary's path comes from the build (LUDO_SERVER_BINARY).

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ludo::testing {

class ServerProcess {
 public:
  // Starts `ludo-server --rooms-port 0 --chat-port 0 <extraArgs>` (the ports
  // of extraArgs when they name them) and waits for its ready line; a test
  // fails at once when it does not come.
  explicit ServerProcess(std::vector<std::string> extraArgs = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool started() const { return m_roomsPort != 0; }
  std::uint16_t roomsPort() const { return m_roomsPort; }
  std::uint16_t chatPort() const { return m_chatPort; }
  // With --metrics-port: its port, and a GET of `target` there (nothing when it cannot be had).
  std::uint16_t metricsPort() const { return m_metricsPort; }
  struct HttpAnswer {
    unsigned status = 0;
    std::string body;
  };
  std::optional<HttpAnswer> get(const std::string& target) const;
  pid_t pid() const { return m_pid; }

  // Sends `signal` and waits for the exit; the exit status, or -1 when the
  // process did not end in time (it is then killed).
  int stop(int signal, std::chrono::milliseconds timeout = std::chrono::seconds(5));

 private:
  pid_t m_pid = -1;
  int m_stdout = -1;
  std::uint16_t m_roomsPort = 0;
  std::uint16_t m_chatPort = 0;
  std::uint16_t m_metricsPort = 0;
};

}  // namespace ludo::testing
