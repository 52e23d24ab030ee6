// Load and latency figures of ludo-server on loopback.
//
// 1. Idle: one remote call at a time between the two members of a room, on
//    an idle server, beside a bare Beast WebSocket echo on the same core;
//    p50 and p99 of each, in microseconds.
// 2. Load: N rooms of 2 clients, each player sending ten remote calls a
//    second and each room one property write a second (the shape of a Ludo
//    turn), with N raised step by step. The server process is pinned to one
//    core; a step passes when the p99 delivery delay (send to receipt at the
//    other member) stays under 50 ms with nothing lost. Each step reports
//    rooms, p50, p99, the server's CPU, the messages sent in the window that
//    did not arrive within a second of it, and the rooms the server turned
//    away (ServerBusy). After the first step that fails, one more step past
//    it shows what the server does beyond capacity.
//
// Bounded: at most --max-rooms rooms and --step-seconds of measuring per step.
//
// With --nodes N, a redis-server and N nodes joined through it are started,
// each pinned to a core of its own; the load's threads are spread over the
// nodes (each room's two players on one node, as after a redirect), the
// steps grow N times as fast, the CPU column adds up the nodes, and a Hello
// or room turned away with ServerBusy while opening is asked for again (up
// to 20 times, 200-400 ms apart; a connection turned away is opened again)
// before the room counts as refused.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ludo/wire/Codec.hpp"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using namespace ludo::wire;

namespace {

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void pinTo(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// ---- the server under test --------------------------------------------------------

struct ServerChild {
  pid_t pid = -1;
  std::uint16_t roomsPort = 0;

  bool start(const std::string& binary, int cpu, std::vector<std::string> extra = {}) {
    int out[2];
    if (pipe(out) != 0) return false;
    // The idle figure sends calls back to back, faster than a player's limit.
    std::vector<std::string> args{
        binary,   "--rooms-port", "0",      "--chat-port", "0",      "--log-level",       "error", "--rate",
        "100000", "--burst",      "100000", "--max-rooms", "100000", "--max-connections", "100000"};
    args.insert(args.end(), extra.begin(), extra.end());
    pid = fork();
    if (pid == 0) {
      pinTo(cpu);
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    auto at = line.find("rooms ");
    if (at == std::string::npos) return false;
    auto colon = line.find(':', at);
    roomsPort = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
    return true;
  }

  // Seconds of CPU the server has used so far.
  double cpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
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

// ---- percentiles -----------------------------------------------------------------------

struct Percentiles {
  double p50 = 0, p99 = 0;
  std::size_t count = 0;
};

Percentiles percentiles(std::vector<std::int64_t> samplesNs) {
  Percentiles out;
  out.count = samplesNs.size();
  if (samplesNs.empty()) return out;
  std::sort(samplesNs.begin(), samplesNs.end());
  auto at = [&](double q) {
    return static_cast<double>(
               samplesNs[static_cast<std::size_t>(q * static_cast<double>(samplesNs.size() - 1))]) /
           1000.0;
  };
  out.p50 = at(0.50);
  out.p99 = at(0.99);
  return out;
}

// ---- a room replaying Ludo turns ----------------------------------------------------------

// The remote calls of one turn, as the turn holder sends them.
const char* const kTurnCalls[] = {
    "UpDice",  "BlinkTrue", "DiceAnimationStart", "BlinkFalse", "RunAnim", "RunAnim",
    "OffAnim", "OffAnim",   "MoveNotIsMineToken", "Rank_"};

struct Worker;

struct BenchRoom {
  std::shared_ptr<Client> member[2];
  ActorNumber actor[2] = {0, 0};
  int ready = 0;
  int holder = 0;
  Clock::time_point nextCall[2];
  Clock::time_point nextTurn;
  int callIndex[2] = {0, 0};
  std::uint32_t diceId = 0;
  bool refused = false;
  int busyAnswers = 0;
};

struct Worker {
  asio::io_context io{1};
  asio::steady_timer tick{io};
  std::vector<std::unique_ptr<BenchRoom>> rooms;
  std::vector<std::int64_t> samples;  // delivery delays, ns, while recording
  std::thread thread;
  std::atomic<int> readyRooms{0};
  std::atomic<int> refusedRooms{0};
  int errorsShown = 0;
  std::atomic<bool>* recording = nullptr;
  // The window being measured: messages sent in it, and those of them that arrived.
  std::atomic<std::int64_t>* windowStart = nullptr;
  std::atomic<std::int64_t>* windowEnd = nullptr;
  std::atomic<std::uint64_t> sentInWindow{0};
  std::atomic<std::uint64_t> arrivedFromWindow{0};
  std::uint16_t port = 0;
  int id = 0;
  // On a cluster every new room costs its node a Redis round trip, so a
  // burst of thousands is turned away in part; a player would try again.
  bool retryBusy = false;
  std::mutex samplesLock;

  // Load threads are left to the scheduler: pinned, they would fight
  // whatever else the machine runs on their cores.
  void run() {
    thread = std::thread([this] {
      auto guard = asio::make_work_guard(io);
      scheduleTick();
      io.run();
    });
  }

  bool inWindow(std::int64_t ns) const {
    return ns >= windowStart->load(std::memory_order_relaxed) &&
           ns < windowEnd->load(std::memory_order_relaxed);
  }

  void record(std::int64_t sentNs) {
    const std::int64_t now = nowNs();
    // Arrivals up to a second after the window count as delivered.
    const std::int64_t end = windowEnd->load(std::memory_order_relaxed);
    if (inWindow(sentNs) && (end == INT64_MAX || now < end + 1'000'000'000)) ++arrivedFromWindow;
    if (!recording->load(std::memory_order_relaxed)) return;
    std::lock_guard lock(samplesLock);
    samples.push_back(now - sentNs);
  }

  std::int64_t stamp() {
    const std::int64_t now = nowNs();
    if (inWindow(now)) ++sentInWindow;
    return now;
  }

  void addRooms(int count) {
    asio::post(io, [this, count] {
      for (int i = 0; i < count; ++i)
        addRoom("bench-" + std::to_string(id) + "-" + std::to_string(rooms.size()));
    });
  }

  void addRoom(const std::string& name) {
    rooms.push_back(std::make_unique<BenchRoom>());
    BenchRoom* room = rooms.back().get();
    for (int side = 0; side < 2; ++side) {
      auto onMessage = [this, room, side, name](const rooms::ServerMessage& m) {
        if (std::holds_alternative<Welcome>(m)) {
          room->member[side]->send(rooms::JoinOrCreateRoom{2, name, {false, true, 2, {{"Player", 1}}}, {}});
        } else if (auto* joined = std::get_if<rooms::JoinedRoom>(&m)) {
          room->actor[side] = joined->room.localActor;
          if (side == 0) {
            room->diceId = joined->room.localActor * kObjectIdsPerActor + 1;
            room->member[0]->send(rooms::Instantiate{3, room->diceId, "dice", 0, {}, {}});
            // The second member enters once the room and its dice exist.
            room->member[1]->send(rooms::Hello{1, "ludo", "0.1", name + "-b", ""});
          }
          if (++room->ready == 2) {
            auto now = Clock::now();
            room->nextTurn = now + std::chrono::milliseconds(std::rand() % 1000);
            room->nextCall[0] = now + std::chrono::milliseconds(std::rand() % 100);
            room->nextCall[1] = now + std::chrono::milliseconds(std::rand() % 100);
            ++readyRooms;
          }
        } else if (auto* call = std::get_if<rooms::RemoteCallReceived>(&m)) {
          if (!call->args.empty()) record(call->args[0].asInt());
        } else if (auto* change = std::get_if<rooms::PropertiesChanged>(&m)) {
          auto sent = change->changed.find("sentAt");
          if (change->senderActor != room->actor[side] && sent != change->changed.end())
            record(sent->second.asInt());
        } else if (auto* error = std::get_if<Error>(&m)) {
          const bool entering = error->requestOp == static_cast<std::uint8_t>(Op::JoinOrCreateRoom);
          const bool greeting = error->requestOp == static_cast<std::uint8_t>(Op::Hello);
          const bool connecting = error->requestOp == 0;  // turned away on opening: the connection goes
          if (error->code == ErrorCode::ServerBusy && retryBusy && connecting && ++room->busyAnswers < 20) {
            auto again =
                std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(200 + std::rand() % 200));
            again->async_wait([this, room, side, name, again](beast::error_code) {
              room->member[side] = std::make_shared<Client>(io, room->member[side]->handler());
              room->member[side]->start(port, [room, side, name] {
                // The second member speaks once the first has made the room.
                if (side == 0 || room->actor[0] != 0)
                  room->member[side]->send(
                      rooms::Hello{1, "ludo", "0.1", name + (side == 0 ? "-a" : "-b"), ""});
              });
            });
          } else if (error->code == ErrorCode::ServerBusy && retryBusy && (entering || greeting) &&
                     ++room->busyAnswers < 20) {
            auto again =
                std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(200 + std::rand() % 200));
            again->async_wait([room, side, name, entering, again](beast::error_code) {
              if (entering)
                room->member[side]->send(
                    rooms::JoinOrCreateRoom{2, name, {false, true, 2, {{"Player", 1}}}, {}});
              else
                room->member[side]->send(
                    rooms::Hello{1, "ludo", "0.1", name + (side == 0 ? "-a" : "-b"), ""});
            });
          } else if (error->code == ErrorCode::ServerBusy) {
            if (!room->refused && errorsShown++ < 3)
              std::fprintf(stderr, "room refused (%s): %s\n",
                           opName(static_cast<Op>(error->requestOp)).data(), error->message.c_str());
            if (!room->refused) ++refusedRooms;
            room->refused = true;
          } else if (errorsShown++ < 3) {
            // A room whose member was dropped answers its partner's calls with errors: a few say which.
            std::fprintf(stderr, "service error: %s\n", error->message.c_str());
          }
        }
      };
      room->member[side] = std::make_shared<Client>(io, onMessage);
    }
    room->member[0]->start(port, [room, name] {
      room->member[0]->send(rooms::Hello{1, "ludo", "0.1", name + "-a", ""});
    });
    room->member[1]->start(port, [] {});
  }

  void scheduleTick() {
    tick.expires_after(5ms);
    tick.async_wait([this](beast::error_code ec) {
      if (ec) return;
      auto now = Clock::now();
      for (auto& room : rooms) {
        if (room->ready < 2) continue;
        for (int side = 0; side < 2; ++side) {
          if (now < room->nextCall[side]) continue;
          call(*room, side);
          room->nextCall[side] += 100ms;
          if (room->nextCall[side] < now) room->nextCall[side] = now + 100ms;  // never catch up in bursts
        }
        if (now < room->nextTurn) continue;
        endTurn(*room);
        room->nextTurn += 1s;
        if (room->nextTurn < now) room->nextTurn = now + 1s;
      }
      scheduleTick();
    });
  }

  // One of a player's ten remote calls a second, the methods of a Ludo turn in turn.
  void call(BenchRoom& room, int side) {
    const char* method = kTurnCalls[room.callIndex[side]++ % std::size(kTurnCalls)];
    room.member[side]->send(rooms::RemoteCall{0, room.diceId, method, RpcTarget::All, {stamp(), 6}});
  }

  // The room's property write a second: the turn passes.
  void endTurn(BenchRoom& room) {
    Client& holder = *room.member[room.holder];
    int next = room.holder == 0 ? 3 : 1;
    holder.send(rooms::SetRoomProperties{0, {{"Player", next}, {"sentAt", stamp()}}, {}});
    room.holder = 1 - room.holder;
  }

  void stop() {
    asio::post(io, [this] {
      tick.cancel();
      io.stop();
    });
    thread.join();
  }
};

// ---- idle latency -----------------------------------------------------------------------

Percentiles idleRemoteCalls(std::uint16_t port, int samples) {
  asio::io_context io{1};
  std::vector<std::int64_t> delays;
  std::shared_ptr<Client> a, b;
  std::uint32_t diceId = 0;
  int ready = 0;
  std::function<void()> sendOne = [&] {
    a->send(rooms::RemoteCall{0, diceId, "DiceAnimationStart", RpcTarget::Others, {nowNs()}});
  };
  auto onA = [&](const rooms::ServerMessage& m) {
    if (std::holds_alternative<Welcome>(m))
      a->send(rooms::JoinOrCreateRoom{2, "idle", {false, true, 2, {}}, {}});
    if (auto* joined = std::get_if<rooms::JoinedRoom>(&m)) {
      diceId = joined->room.localActor * kObjectIdsPerActor + 1;
      a->send(rooms::Instantiate{3, diceId, "dice", 0, {}, {}});
      b->send(rooms::Hello{1, "ludo", "0.1", "idle-b", ""});
    }
  };
  auto onB = [&](const rooms::ServerMessage& m) {
    if (std::holds_alternative<Welcome>(m))
      b->send(rooms::JoinOrCreateRoom{2, "idle", {false, true, 2, {}}, {}});
    if (std::holds_alternative<rooms::JoinedRoom>(m) && ++ready) sendOne();
    if (auto* call = std::get_if<rooms::RemoteCallReceived>(&m)) {
      delays.push_back(nowNs() - call->args[0].asInt());
      if (static_cast<int>(delays.size()) < samples)
        sendOne();
      else
        io.stop();
    }
  };
  a = std::make_shared<Client>(io, onA);
  b = std::make_shared<Client>(io, onB);
  a->start(port, [&] { a->send(rooms::Hello{1, "ludo", "0.1", "idle-a", ""}); });
  b->start(port, [] {});
  io.run_for(30s);
  // The first calls warm the caches; they are left out.
  if (delays.size() > 100) delays.erase(delays.begin(), delays.begin() + 100);
  return percentiles(delays);
}

// A WebSocket server that sends back every message, on its own thread.
class EchoServer {
 public:
  explicit EchoServer(int cpu) : m_acceptor(m_io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    accept();
    m_thread = std::thread([this, cpu] {
      pinTo(cpu);
      m_io.run();
    });
  }
  ~EchoServer() {
    asio::post(m_io, [this] { m_io.stop(); });
    m_thread.join();
  }
  std::uint16_t port() const { return m_acceptor.local_endpoint().port(); }

 private:
  struct Session : std::enable_shared_from_this<Session> {
    explicit Session(tcp::socket s) : ws(std::move(s)) {}
    void start() {
      beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true));
      ws.async_accept([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->read();
      });
    }
    void read() {
      ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return;
        self->ws.binary(true);
        self->ws.async_write(self->buffer.data(), [self](beast::error_code wec, std::size_t) {
          if (wec) return;
          self->buffer.clear();
          self->read();
        });
      });
    }
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
  };
  void accept() {
    m_acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
      if (!ec) std::make_shared<Session>(std::move(socket))->start();
      accept();
    });
  }
  asio::io_context m_io{1};
  tcp::acceptor m_acceptor;
  std::thread m_thread;
};

// Round trips of a message of a remote call's size through the echo server.
Percentiles echoRoundTrips(std::uint16_t port, int samples) {
  asio::io_context io{1};
  Bytes message =
      rooms::encode(rooms::RemoteCall{0, 1001, "DiceAnimationStart", RpcTarget::Others, {nowNs()}});
  websocket::stream<beast::tcp_stream> ws(io);
  beast::get_lowest_layer(ws).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true));
  ws.handshake("127.0.0.1:" + std::to_string(port), "/");
  ws.binary(true);
  beast::flat_buffer buffer;
  std::vector<std::int64_t> delays;
  for (int i = 0; i < samples + 100; ++i) {
    std::int64_t sentAt = nowNs();
    ws.write(asio::buffer(message));
    ws.read(buffer);
    buffer.clear();
    if (i >= 100) delays.push_back(nowNs() - sentAt);  // the first ones warm the caches
  }
  beast::error_code ignored;
  ws.close(websocket::close_code::normal, ignored);
  return percentiles(delays);
}

}  // namespace

// One server binary through both measurements.
struct Figures {
  int sustained = 0;
  double rpcP50 = 0, echoP50 = 0;
};

Figures measure(const std::string& binary, int maxRooms, double stepSeconds, int workerCount, int cpus,
                int serverCpu, int nodeCount, bool cluster) {
  Figures out;
  // One node alone, or nodes on the cores below it joined through a Redis on the next one down.
  RedisChild redis;
  std::vector<std::string> joinArgs;
  if (cluster) {
    if (!redis.start(serverCpu - nodeCount)) {
      std::fprintf(stderr, "cannot start redis-server\n");
      return out;
    }
    joinArgs = {"--redis", "127.0.0.1:" + std::to_string(redis.port)};
  }
  std::vector<ServerChild> nodes(static_cast<std::size_t>(nodeCount));
  for (int n = 0; n < nodeCount; ++n) {
    std::vector<std::string> args = joinArgs;
    if (cluster) args.insert(args.end(), {"--node-id", "bench" + std::to_string(n + 1)});
    if (!nodes[static_cast<std::size_t>(n)].start(binary, serverCpu - n, args)) {
      std::fprintf(stderr, "cannot start %s\n", binary.c_str());
      return out;
    }
  }
  ServerChild& server = nodes.front();
  auto cpuSeconds = [&] {
    double total = 0;
    for (const ServerChild& node : nodes) total += node.cpuSeconds();
    return total;
  };
  if (cluster) {
    workerCount = (workerCount + nodeCount - 1) / nodeCount * nodeCount;  // the same load on every node
    std::printf("\n## %s, %d node(s)\n\nnodes pinned to cpus %d-%d, Redis to cpu %d, of %d; loopback only\n",
                binary.c_str(), nodeCount, serverCpu - nodeCount + 1, serverCpu, serverCpu - nodeCount, cpus);
  } else {
    std::printf("\n## %s\n\npinned to cpu %d of %d; loopback only\n", binary.c_str(), serverCpu, cpus);
  }

  // 1. Idle latency beside a bare echo on the same core.
  Percentiles rpc = idleRemoteCalls(server.roomsPort, 2000);
  Percentiles echo;
  {
    EchoServer echoServer(serverCpu);
    echo = echoRoundTrips(echoServer.port(), 2000);
  }
  std::printf("idle remote call, sender to other member: p50 %.1f us, p99 %.1f us (%zu calls)\n", rpc.p50,
              rpc.p99, rpc.count);
  std::printf("bare Beast WebSocket echo round trip:     p50 %.1f us, p99 %.1f us (%zu messages)\n", echo.p50,
              echo.p99, echo.count);

  // 2. Rooms with Ludo's traffic, raised step by step.
  std::atomic<bool> recording{false};
  std::atomic<std::int64_t> windowStart{INT64_MAX}, windowEnd{INT64_MAX};
  std::vector<std::unique_ptr<Worker>> workers;
  for (int w = 0; w < workerCount; ++w) {
    workers.push_back(std::make_unique<Worker>());
    workers.back()->recording = &recording;
    workers.back()->windowStart = &windowStart;
    workers.back()->windowEnd = &windowEnd;
    workers.back()->port = nodes[static_cast<std::size_t>(w % nodeCount)].roomsPort;
    workers.back()->retryBusy = cluster;
    workers.back()->id = w;
    workers.back()->run();
  }
  const int steps[] = {500,  1000, 2000,  3000,  4000,  5000,  6500,
                       8000, 9000, 10000, 12000, 14000, 16000, 20000};
  int rooms = 0;
  int sustained = 0;
  bool pastCapacity = false;
  std::printf(
      "\n| rooms | p50 (ms) | p99 (ms) | server CPU | lost | rooms refused |\n|---|---|---|---|---|---|\n");
  for (int target : steps) {
    target *= nodeCount;
    if (target > maxRooms) break;
    int add = target - rooms;
    for (int w = 0; w < workerCount; ++w) {
      int share = add / workerCount + (w < add % workerCount ? 1 : 0);
      workers[static_cast<std::size_t>(w)]->addRooms(share);
    }
    rooms = target;
    auto count = [&](auto field) {
      int n = 0;
      for (auto& w : workers) n += ((*w).*field).load();
      return n;
    };
    auto deadline = Clock::now() + 30s;
    while (count(&Worker::readyRooms) + count(&Worker::refusedRooms) < rooms && Clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    const int ready = count(&Worker::readyRooms);
    const int refused = count(&Worker::refusedRooms);
    std::this_thread::sleep_for(1s);  // every room is under way
    for (auto& w : workers) {
      std::lock_guard lock(w->samplesLock);
      w->samples.clear();
      w->sentInWindow = 0;
      w->arrivedFromWindow = 0;
    }
    double cpuBefore = cpuSeconds();
    auto start = Clock::now();
    windowEnd = INT64_MAX;
    windowStart = nowNs();
    recording = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(stepSeconds));
    windowEnd = nowNs();
    recording = false;
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = (cpuSeconds() - cpuBefore) / wall;
    std::this_thread::sleep_for(1s);  // late arrivals still count
    std::vector<std::int64_t> all;
    std::uint64_t sent = 0, arrived = 0;
    for (auto& w : workers) {
      std::lock_guard lock(w->samplesLock);
      all.insert(all.end(), w->samples.begin(), w->samples.end());
      sent += w->sentInWindow;
      arrived += w->arrivedFromWindow;
    }
    const std::uint64_t lost = sent > arrived ? sent - arrived : 0;
    const int unopened = rooms - ready - refused;
    Percentiles p = percentiles(std::move(all));
    std::printf("| %d%s | %.2f | %.2f | %.0f%% | %llu | %d%s |\n", ready,
                pastCapacity ? " (past capacity)" : "", p.p50 / 1000.0, p.p99 / 1000.0, cpu * 100.0,
                static_cast<unsigned long long>(lost), refused,
                unopened > 0 ? (" + " + std::to_string(unopened) + " not opened in 30 s").c_str() : "");
    std::fflush(stdout);
    if (pastCapacity) break;
    if (p.p99 >= 50000.0 || lost > 0 || refused > 0 || unopened > 0) {
      pastCapacity = true;  // one more step beyond shows how the rooms held fare
      continue;
    }
    sustained = rooms;
  }
  std::printf("\nrooms sustained by %d server core(s) at p99 under 50 ms, nothing lost: %d%s\n", nodeCount,
              sustained, !pastCapacity ? " (the most tried)" : "");
  out.sustained = sustained;
  out.rpcP50 = rpc.p50;
  out.echoP50 = echo.p50;
  for (auto& w : workers) w->stop();
  for (ServerChild& node : nodes) node.stop();
  redis.stop();
  return out;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int main(int argc, char** argv) {
  int maxRooms = 20000;
  int workerCount = 0;
  int runs = 1;
  int nodeCount = 1;
  bool cluster = false;  // --nodes given: the nodes join through a Redis, one node too
  std::vector<std::string> servers;
  double stepSeconds = 3.0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--max-rooms")
      maxRooms = std::stoi(argv[i + 1]);
    else if (flag == "--step-seconds")
      stepSeconds = std::stod(argv[i + 1]);
    else if (flag == "--load-threads")
      workerCount = std::stoi(argv[i + 1]);
    else if (flag == "--server")
      servers.push_back(argv[i + 1]);
    else if (flag == "--nodes")
      nodeCount = std::max(1, std::stoi(argv[i + 1])), cluster = true;
    else if (flag == "--runs")
      runs = std::max(1, std::stoi(argv[i + 1]));
    else {
      std::fprintf(stderr,
                   "usage: ludo-netbench [--max-rooms N] [--step-seconds S] [--load-threads N]\n"
                   "                     [--server BINARY]... [--runs N] [--nodes N]\n");
      return 2;
    }
  }
  // Two sockets per room here and two in the server.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  maxRooms = std::min<int>(maxRooms, static_cast<int>(files.rlim_cur / 2) - 100);

  const int cpus = static_cast<int>(std::thread::hardware_concurrency());
  const int serverCpu = cpus - 1;
  if (workerCount <= 0) workerCount = std::max(1, std::min(8, cpus - 2));
  if (servers.empty()) servers.push_back(LUDO_SERVER_BINARY);
  // Several binaries (an older build beside this one) take turns, run after run.
  std::vector<std::vector<Figures>> figures(servers.size());
  for (int run = 0; run < runs; ++run)
    for (std::size_t i = 0; i < servers.size(); ++i)
      figures[i].push_back(
          measure(servers[i], maxRooms, stepSeconds, workerCount, cpus, serverCpu, nodeCount, cluster));
  std::printf(
      "\n## Medians over %d run(s)\n\n| server | rooms at p99 < 50 ms | idle call p50 (us) | echo p50 (us) "
      "|\n"
      "|---|---|---|---|\n",
      runs);
  for (std::size_t i = 0; i < servers.size(); ++i) {
    std::vector<double> rooms, rpc, echo;
    for (const Figures& f : figures[i]) {
      rooms.push_back(f.sustained);
      rpc.push_back(f.rpcP50);
      echo.push_back(f.echoP50);
    }
    std::printf("| %s | %.0f | %.1f | %.1f |\n", servers[i].c_str(), median(rooms), median(rpc),
                median(echo));
  }
  return 0;
}
