#include "tests/server/support/ServerProcess.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

// POSIX leaves this declaration to the program; it is passed on so that the server inherits the
// test's environment.
extern char** environ;

namespace ludo::testing {

namespace {
constexpr auto kStartTimeout = std::chrono::seconds(10);
}

ServerProcess::ServerProcess(std::vector<std::string> extraArgs) {
  std::vector<std::string> args{LUDO_SERVER_BINARY};
  // free ports, unless the test names its own (a server started again where the last one was)
  if (std::find(extraArgs.begin(), extraArgs.end(), "--rooms-port") == extraArgs.end())
    args.insert(args.end(), {"--rooms-port", "0", "--chat-port", "0"});
  if (std::find(extraArgs.begin(), extraArgs.end(), "--log-level") == extraArgs.end())
    args.insert(args.end(), {"--log-level", "warn"});
  // The service turns newcomers away when its loop runs 10 ms late. On a test machine whose cores
  // are shared by many sanitiser builds that happens for reasons that are not the service's, and a
  // test's join would be refused at random; a test about capacity sets its own limit.
  if (std::find(extraArgs.begin(), extraArgs.end(), "--busy-lag-ms") == extraArgs.end())
    args.insert(args.end(), {"--busy-lag-ms", "1000"});
  // Every client of a test comes from one address, and most are new devices each issued an
  // identity; a test about that limit sets its own.
  if (std::find(extraArgs.begin(), extraArgs.end(), "--identities-per-minute") == extraArgs.end())
    args.insert(args.end(), {"--identities-per-minute", "100000"});
  // Every test's clients share one address (loopback) and make rooms by name by the dozen; the
  // tries by name an address may spend are a test's own subject where it sets them.
  if (std::find(extraArgs.begin(), extraArgs.end(), "--failed-joins-per-minute") == extraArgs.end())
    args.insert(args.end(), {"--failed-joins-per-minute", "100000"});
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  m_stdout = out[0];
  if (rc != 0) {
    m_pid = -1;
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(rc);
    return;
  }

  // Read the ready line: "ludo-server ready: rooms 127.0.0.1:N chat 127.0.0.1:M".
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (line.find('\n') == std::string::npos) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{m_stdout, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      ADD_FAILURE() << "ludo-server printed no ready line in time";
      return;
    }
    char buffer[256];
    ssize_t n = read(m_stdout, buffer, sizeof buffer);
    if (n <= 0) {
      ADD_FAILURE() << "ludo-server ended before it was ready";
      return;
    }
    line.append(buffer, static_cast<std::size_t>(n));
  }
  std::smatch match;
  static const std::regex ready(R"(ready: rooms [^ ]+:(\d+) chat [^ ]+:(\d+))");
  if (!std::regex_search(line, match, ready)) {
    ADD_FAILURE() << "unexpected ready line: " << line;
    return;
  }
  m_roomsPort = static_cast<std::uint16_t>(std::stoi(match[1]));
  m_chatPort = static_cast<std::uint16_t>(std::stoi(match[2]));
  static const std::regex metrics(R"( metrics [^ ]+:(\d+))");
  if (std::regex_search(line, match, metrics))
    m_metricsPort = static_cast<std::uint16_t>(std::stoi(match[1]));
}

std::optional<ServerProcess::HttpAnswer> ServerProcess::get(const std::string& target) const {
  namespace beast = boost::beast;
  namespace http = beast::http;
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  beast::error_code ec;
  stream.expires_after(std::chrono::seconds(3));
  stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), m_metricsPort),
                 ec);
  if (ec) return std::nullopt;
  http::request<http::empty_body> request(http::verb::get, target, 11);
  request.set(http::field::host, "127.0.0.1");
  http::write(stream, request, ec);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  if (!ec) http::read(stream, buffer, response, ec);
  if (ec) return std::nullopt;
  return HttpAnswer{response.result_int(), response.body()};
}

// Returns the exit code, 128 plus the signal number if a signal ended the process, or -1 if there
// was no process or it had to be killed.
int ServerProcess::stop(int signal, std::chrono::milliseconds timeout) {
  if (m_pid <= 0) return -1;
  kill(m_pid, signal);
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (true) {
    // WNOHANG returns at once while the child runs, which lets the loop check the deadline every 5
    // ms or so.
    pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(m_pid, SIGKILL);
      // SIGKILL cannot be caught, so this wait may block; it reaps the child so that no zombie
      // stays behind.
      waitpid(m_pid, &status, 0);
      m_pid = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  m_pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ServerProcess::~ServerProcess() {
  if (m_pid > 0) {
    int status = stop(SIGTERM);
    EXPECT_EQ(status, 0) << "ludo-server did not end cleanly on SIGTERM";
  }
  // Closed only after the server has ended, since writing to a pipe without a reader could disturb
  // its shutdown.
  if (m_stdout >= 0) close(m_stdout);
}

}  // namespace ludo::testing
