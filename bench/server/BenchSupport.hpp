#pragma once
// What the server benchmarks share: the real ludo-server and redis-server
// as child processes pinned to cores, their CPU from /proc, and a bare
// WebSocket client of the rooms service.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "ludo/wire/Codec.hpp"

namespace ludo::bench {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using namespace ludo::wire;

inline std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Allocates nothing: it runs between fork and exec too.
inline void pinTo(std::span<const int> cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : cpus) CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

inline void pinTo(int cpu) { pinTo(std::span<const int>(&cpu, 1)); }

/// Seconds of CPU (user and system) in a /proc stat file: a process's or one thread's.
inline double statCpuSeconds(const std::string& path) {
  std::ifstream stat(path);
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::size_t pos = close + 2;
  while (pos < text.size()) {
    auto space = text.find(' ', pos);
    fields.push_back(text.substr(pos, space - pos));
    if (space == std::string::npos) break;
    pos = space + 1;
  }
  // utime and stime are fields 14 and 15; here counted from field 3.
  if (fields.size() < 13) return 0;
  return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct ServerChild {
  pid_t pid = -1;
  std::uint16_t roomsPort = 0;

  bool start(const std::string& binary, const std::vector<int>& cpus, int roomsThreads,
             std::vector<std::string> extra = {}) {
    int out[2];
    if (pipe(out) != 0) return false;
    // The idle figure sends calls back to back, faster than a player's limit.
    std::vector<std::string> args{
        binary,   "--rooms-port", "0",      "--chat-port", "0",      "--log-level",       "error", "--rate",
        "100000", "--burst",      "100000", "--max-rooms", "100000", "--max-connections", "100000"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (roomsThreads > 0) args.insert(args.end(), {"--threads", std::to_string(roomsThreads)});
    // Without --threads the service keeps one thread, as on the one core it is given; a
    // build older than the setting ignores the variable. Made before fork, which a
    // threaded parent must follow with nothing but async-signal-safe calls.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "LUDO_SERVER_THREADS=", 20) != 0) env.emplace_back(*e);
    env.push_back("LUDO_SERVER_THREADS=" + std::to_string(std::max(roomsThreads, 1)));
    // Every bench client is a new device from one address, each issued an identity.
    env.push_back("LUDO_SERVER_IDENTITIES_PER_MINUTE=1000000");
    // every load client shares one address and makes its rooms by name: the most tries by name the
    // server allows (a value past its range stops it starting)
    env.push_back("LUDO_SERVER_FAILED_JOINS_PER_MINUTE=100000");
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
      pinTo(cpus);
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    close(out[1]);
    // The ready line (ludo-server's or the bare relay's), past whatever a wrapper (a profiler)
    // prints first.
    std::string line;
    for (bool more = true; more && line.find(" ready: rooms ") == std::string::npos;) {
      line.clear();
      char c;
      while ((more = read(out[0], &c, 1) == 1) && c != '\n') line += c;
    }
    close(out[0]);
    auto at = line.find("rooms ");
    if (at == std::string::npos) return false;
    auto colon = line.find(':', at);
    roomsPort = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
    return true;
  }

  // Seconds of CPU the server has used so far, all its threads together.
  double cpuSeconds() const { return statCpuSeconds("/proc/" + std::to_string(pid) + "/stat"); }

  // Seconds of CPU of each of its threads so far, by thread id: a busy thread beside idle
  // ones shows rooms spread unevenly.
  std::map<std::string, double> threadCpuSeconds() const {
    std::map<std::string, double> out;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
      out[task.path().filename().string()] = statCpuSeconds(task.path().string() + "/stat");
    return out;
  }

  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
};

// A private redis-server for --nodes, pinned to a core of its own, nothing kept on disk.
struct RedisChild {
  pid_t pid = -1;
  std::uint16_t port = 0;

  bool start(int cpu) {
    {
      asio::io_context io;
      tcp::acceptor probe(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
      port = probe.local_endpoint().port();
    }
    return startOnPort(cpu);
  }

  // Killed at once (SIGKILL) and started again, empty, on the same port.
  void kill9() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }

  bool startOnPort(int cpu) {
    pid = fork();
    if (pid == 0) {
      pinTo(cpu);
      int quiet = open("/dev/null", O_WRONLY);  // its banner would break the tables
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      std::string portText = std::to_string(port);
      execlp("redis-server", "redis-server", "--port", portText.c_str(), "--bind", "127.0.0.1", "--save", "",
             "--appendonly", "no", "--loglevel", "warning", static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 100; ++i) {
      asio::io_context io;
      tcp::socket socket(io);
      beast::error_code ec;
      socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
      if (!ec) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
};

// ---- a bare client of the rooms service --------------------------------------------

class Client : public std::enable_shared_from_this<Client> {
 public:
  using OnMessage = std::function<void(const rooms::ServerMessage&)>;

  Client(asio::io_context& io, OnMessage onMessage) : m_ws(io), m_onMessage(std::move(onMessage)) {}
  const OnMessage& handler() const { return m_onMessage; }

  void start(std::uint16_t port, std::function<void()> onOpen) {
    auto self = shared_from_this();
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    beast::get_lowest_layer(m_ws).async_connect(endpoint, [self, port, onOpen](beast::error_code ec) {
      if (ec) return self->fail("connect", ec);
      beast::get_lowest_layer(self->m_ws).socket().set_option(tcp::no_delay(true));
      self->m_ws.async_handshake("127.0.0.1:" + std::to_string(port), "/",
                                 [self, onOpen](beast::error_code hs) {
                                   if (hs) return self->fail("handshake", hs);
                                   self->m_ws.binary(true);
                                   self->m_open = true;
                                   self->read();
                                   onOpen();
                                   if (!self->m_queue.empty() && !self->m_writing) self->write();
                                 });
    });
  }

  void send(const rooms::ClientMessage& m) { sendBytes(rooms::encode(m)); }

  void sendBytes(Bytes bytes) {
    m_queue.push_back(std::move(bytes));
    if (m_open && !m_writing) write();
  }

 private:
  void read() {
    m_ws.async_read(m_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return;  // the run is over
      auto data = self->m_buffer.cdata();
      auto decoded =
          rooms::decodeServerMessage(ByteView(static_cast<const std::uint8_t*>(data.data()), data.size()));
      self->m_buffer.clear();
      if (decoded) self->m_onMessage(*decoded.message);
      self->read();
    });
  }

  void write() {
    m_writing = true;
    m_ws.async_write(asio::buffer(m_queue.front()),
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       self->m_writing = false;
                       if (ec) return;
                       self->m_queue.pop_front();
                       if (!self->m_queue.empty()) self->write();
                     });
  }

  void fail(const char* what, beast::error_code ec) {
    std::fprintf(stderr, "client %s failed: %s\n", what, ec.message().c_str());
  }

  websocket::stream<beast::tcp_stream> m_ws;
  beast::flat_buffer m_buffer;
  std::deque<Bytes> m_queue;
  bool m_writing = false;
  bool m_open = false;  // messages wait for the handshake
  OnMessage m_onMessage;
};

}  // namespace ludo::bench
