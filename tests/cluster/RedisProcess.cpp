/*
 * Runs redis-server as a child process for the length of a test. Each constructor picks a port,
 * fills m_args and calls start(), which spawns the program and polls the port until a connection
 * succeeds. m_pid is above zero exactly while there is a child to signal and reap; kill9() resets
 * it but leaves m_port and m_args, so start() brings the server back on the same port.
 */
#include "tests/cluster/RedisProcess.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace ludo::testing {

// Binding to port 0 lets the kernel choose. The socket is closed before returning, so the port is
// free but not reserved; 0 means that no port was found.
std::uint16_t freeLoopbackPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  std::uint16_t port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

namespace {

bool accepts(std::uint16_t port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

}  // namespace

RedisProcess::RedisProcess() : RedisProcess(std::vector<std::string>{}) {}

RedisProcess::RedisProcess(std::vector<std::string> more) : m_port(freeLoopbackPort()) {
  m_args = {"--port", std::to_string(m_port), "--bind", "127.0.0.1",  "--save",
            "",       "--appendonly",         "no",     "--loglevel", "warning"};
  m_args.insert(m_args.end(), more.begin(), more.end());
  start();
}

RedisProcess::RedisProcess(const Sentinel& watching) : m_port(freeLoopbackPort()) {
  // A sentinel writes what it learns back into its configuration file.
  char folder[] = "/tmp/ludo-sentinel-XXXXXX";
  if (!mkdtemp(folder)) {
    ADD_FAILURE() << "cannot make a folder for a sentinel";
    return;
  }
  m_folder = folder;
  const std::string file = m_folder + "/sentinel.conf";
  std::ofstream conf(file);
  conf << "port " << m_port << "\nbind 127.0.0.1\ndir " << folder << "\nsentinel monitor " << watching.name
       << " 127.0.0.1 " << watching.primaryPort << " " << watching.quorum
       << "\nsentinel down-after-milliseconds " << watching.name << " 500\nsentinel failover-timeout "
       << watching.name << " 5000\n";
  // Closing writes out the buffered text before the sentinel opens the file.
  conf.close();
  m_args = {file, "--sentinel", "--loglevel", "warning"};
  start();
}

// The command passes through the shell, so an argument with spaces needs shell quotes. The answer
// is empty when redis-cli cannot run.
std::string RedisProcess::ask(const std::string& command) const {
  const std::string line = "redis-cli -p " + std::to_string(m_port) + " " + command + " 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(line.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

RedisProcess::~RedisProcess() {
  kill9();
  std::error_code ignored;
  if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

bool RedisProcess::start() {
  if (m_pid > 0) return true;
  std::vector<std::string> args{"redis-server"};
  args.insert(args.end(), m_args.begin(), m_args.end());
  std::vector<char*> argv;
  // These pointers reach into args, which must stay unchanged until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Its start-up banner and warnings would only bury the test's own output.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawnp(&m_pid, "redis-server", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // A failed spawn leaves the pid unspecified, so it is reset here.
    m_pid = -1;
    ADD_FAILURE() << "cannot start redis-server (scripts/setup.sh installs it)";
    return false;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!accepts(m_port)) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "redis-server took no connections on port " << m_port;
      // The child stays in m_pid, so the destructor still ends it.
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void RedisProcess::freeze() {
  // The check matters: kill() with -1 would signal every process the user may signal.
  if (m_pid > 0) kill(m_pid, SIGSTOP);
}

void RedisProcess::thaw() {
  if (m_pid > 0) kill(m_pid, SIGCONT);
}

void RedisProcess::kill9() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGKILL);
  // Waiting reaps the child and ensures it has ended, its listening socket closed, before a
  // restart reuses the port.
  waitpid(m_pid, nullptr, 0);
  m_pid = -1;
}

}  // namespace ludo::testing
