// What an operator sees of ludo-server beyond its speed, on loopback.
//
// memory: a server on every core holds --connections idle connections
//   (WebSocket and Hello), lets them all go, --rounds times; its resident
//   memory (VmRSS) at the start, with them held, a few seconds after each
//   close, and 20 s after the last. The cost of an idle connection is what
//   the first round added, divided by the connections.
//
// freeze: a redis-server and two nodes of four rooms threads each, --rooms
//   rooms of two on them (half a node) each player sending ten remote calls
//   a second, and on each node --askers clients each asking for one new
//   room after another. Redis is stopped (SIGSTOP) for --freeze-seconds, then let go
//   on (SIGCONT). Reported: the delay of the calls (send to arrival at the
//   other member) before and during the freeze, p50, p99 and the longest;
//   members that left their rooms (the server dropped them); the new rooms
//   asked for during the freeze that were answered; and, after it, how long
//   each node took to make the first new room asked for, and how many it
//   refused before that. With --redis-lost killed, Redis is killed
//   (SIGKILL) instead and started again, empty, on its port after that time.
//
// Several --server binaries take turns, --runs times.

#include <sys/resource.h>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "bench/server/BenchSupport.hpp"

using namespace ludo::bench;

namespace {

// ---- memory ---------------------------------------------------------------------------

double residentMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Opens `count` connections that say Hello and stay idle; true once all are welcomed.
bool holdConnections(asio::io_context& io, std::uint16_t port, int count,
                     std::vector<std::shared_ptr<Client>>& held) {
  auto welcomed = std::make_shared<int>(0);  // the clients outlive this call
  for (int i = 0; i < count; ++i) {
    auto client = std::make_shared<Client>(io, [welcomed](const rooms::ServerMessage& m) {
      if (std::holds_alternative<Welcome>(m)) ++*welcomed;
    });
    const std::string user = "idle-" + std::to_string(i);
    Client* raw = client.get();
    client->start(port, [raw, user] { raw->send(rooms::Hello{1, "ludo", "0.1", "", user}); });
    held.push_back(std::move(client));
  }
  const auto deadline = Clock::now() + 60s;
  while (*welcomed < count && Clock::now() < deadline) io.run_for(50ms);
  return *welcomed == count;
}

void measureMemory(const std::string& binary, int connections, int rounds) {
  ServerChild server;
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  std::vector<int> cpus;
  for (int cpu = 0; cpu < cores; ++cpu) cpus.push_back(cpu);
  if (!server.start(binary, cpus, cores)) {
    std::fprintf(stderr, "cannot start %s\n", binary.c_str());
    return;
  }
  std::this_thread::sleep_for(1s);
  const double baseline = residentMb(server.pid);
  std::printf("\n## %s, %d rooms threads, %d connections a round\n\nat the start: %.1f MB\n\n",
              binary.c_str(), cores, connections, baseline);
  std::printf("| round | held | KB per connection | 3 s after closing |\n|---|---|---|---|\n");
  for (int round = 1; round <= rounds; ++round) {
    double held = 0;
    {
      asio::io_context io{1};
      std::vector<std::shared_ptr<Client>> clients;
      if (!holdConnections(io, server.roomsPort, connections, clients))
        std::fprintf(stderr, "round %d: not every connection was welcomed\n", round);
      io.run_for(1s);
      held = residentMb(server.pid);
    }  // every connection closes with its socket
    std::this_thread::sleep_for(3s);
    std::printf("| %d | %.1f MB | %.1f | %.1f MB |\n", round, held, (held - baseline) * 1024.0 / connections,
                residentMb(server.pid));
    std::fflush(stdout);
  }
  std::this_thread::sleep_for(20s);
  std::printf("\n20 s after the last round: %.1f MB (%+.1f MB against the start)\n", residentMb(server.pid),
              residentMb(server.pid) - baseline);
  server.stop();
}

// ---- freeze ---------------------------------------------------------------------------

struct Delays {
  std::mutex lock;
  std::vector<std::int64_t> before, during;
  std::atomic<int> phase{0};  // 0 warming up, 1 before, 2 during the freeze, 3 after
  void record(std::int64_t ns) {
    const int now = phase.load();
    if (now != 1 && now != 2) return;
    std::lock_guard guard(lock);
    (now == 1 ? before : during).push_back(ns);
  }
};

struct Pair {
  std::shared_ptr<Client> member[2];
  ActorNumber actor[2] = {0, 0};
  std::uint32_t dice = 0;
  int ready = 0;
};

// One client asking for one new room after another.
struct Asker {
  std::shared_ptr<Client> client;
  bool asking = false;
  int askedIn = 0;  // the phase of the request under way
  int asks = 0;
};

// The rooms of one node, their calls and the clients asking for new rooms, on one thread.
struct NodeLoad {
  asio::io_context io{1};
  asio::steady_timer tick{io};
  std::vector<std::unique_ptr<Pair>> pairs;
  std::vector<std::unique_ptr<Asker>> askers;
  Delays* delays = nullptr;
  std::atomic<int> ready{0};
  std::atomic<int> left{0};            // members their room was told had left
  std::atomic<int> askedFrozen{0};     // new rooms asked for during the freeze
  std::atomic<int> answeredFrozen{0};  // ... and answered during it
  std::atomic<std::int64_t> thawedAt{0};
  std::atomic<std::int64_t> firstMadeNs{-1};  // after the thaw: the first new room made, from the thaw
  std::atomic<int> refusedAfterThaw{0};       // asked after the thaw and refused before the first was made
  std::thread thread;

  void start(std::uint16_t port, int rooms, int askerCount, int node) {
    for (int r = 0; r < rooms; ++r) addPair(port, "freeze-" + std::to_string(node) + "-" + std::to_string(r));
    for (int a = 0; a < askerCount; ++a) {
      askers.push_back(std::make_unique<Asker>());
      Asker* asker = askers.back().get();
      asker->client =
          std::make_shared<Client>(io, [this, asker](const rooms::ServerMessage& m) { heard(*asker, m); });
      const std::string user = "asker-" + std::to_string(node) + "-" + std::to_string(a);
      asker->client->start(port, [asker, user] {
        asker->client->send(rooms::Hello{1, "ludo", "0.1", "", user});
      });
    }
    scheduleTick();
    thread = std::thread([this] {
      auto guard = asio::make_work_guard(io);
      io.run();
    });
  }

  void addPair(std::uint16_t port, const std::string& name) {
    pairs.push_back(std::make_unique<Pair>());
    Pair* pair = pairs.back().get();
    for (int side = 0; side < 2; ++side) {
      pair->member[side] =
          std::make_shared<Client>(io, [this, pair, side, name](const rooms::ServerMessage& m) {
            if (std::holds_alternative<Welcome>(m)) {
              pair->member[side]->send(rooms::JoinOrCreateRoom{2, name, {false, true, 2, {}}, {}});
            } else if (auto* joined = std::get_if<rooms::JoinedRoom>(&m)) {
              pair->actor[side] = joined->room.localActor;
              if (side == 0) {
                pair->dice = joined->room.localActor * kObjectIdsPerActor + 1;
                pair->member[0]->send(rooms::Instantiate{3, pair->dice, "dice", 0, {}, {}});
                pair->member[1]->send(rooms::Hello{1, "ludo", "0.1", "", name + "-b"});
              }
              if (++pair->ready == 2) ++ready;
            } else if (auto* call = std::get_if<rooms::RemoteCallReceived>(&m)) {
              if (!call->args.empty()) delays->record(nowNs() - call->args[0].asInt());
            } else if (std::holds_alternative<rooms::PlayerLeft>(m)) {
              ++left;
            }
          });
    }
    pair->member[0]->start(port, [pair, name] {
      pair->member[0]->send(rooms::Hello{1, "ludo", "0.1", "", name + "-a"});
    });
    pair->member[1]->start(port, [] {});
  }

  void heard(Asker& asker, const rooms::ServerMessage& m) {
    const bool made = std::holds_alternative<rooms::JoinedRoom>(m);
    if (!asker.asking || (!made && !std::holds_alternative<Error>(m))) return;
    asker.asking = false;
    const int phase = delays->phase.load();
    if (phase == 2 && asker.askedIn == 2) ++answeredFrozen;
    if (phase == 3 && firstMadeNs < 0) {
      if (made)
        firstMadeNs = nowNs() - thawedAt.load();
      else if (asker.askedIn == 3)
        ++refusedAfterThaw;
    }
    if (made) asker.client->send(rooms::LeaveRoom{4, false});  // free to ask again
  }

  void ask(Asker& asker) {
    asker.asking = true;
    asker.askedIn = delays->phase.load();
    if (asker.askedIn == 2) ++askedFrozen;
    asker.client->send(
        rooms::CreateRoom{3,
                          "asked-" + std::to_string(++asker.asks) + "-" + std::to_string(nowNs()),
                          {false, true, 2, {}},
                          {}});
  }

  // Every asker free asks again; after the thaw, until the first new room is made.
  void askAll() {
    const int phase = delays->phase.load();
    if (phase < 1 || (phase == 3 && firstMadeNs >= 0)) return;
    for (auto& asker : askers)
      if (!asker->asking) ask(*asker);
  }

  void thawed() {
    thawedAt = nowNs();
    asio::post(io, [this] { askAll(); });
  }

  void scheduleTick() {
    tick.expires_after(100ms);
    tick.async_wait([this](beast::error_code ec) {
      if (ec) return;
      for (auto& pair : pairs) {
        if (pair->ready < 2) continue;
        for (int side = 0; side < 2; ++side)
          pair->member[side]->send(
              rooms::RemoteCall{0, pair->dice, "DiceAnimationStart", RpcTarget::Others, {nowNs()}});
      }
      askAll();
      scheduleTick();
    });
  }

  void stop() {
    asio::post(io, [this] {
      tick.cancel();
      io.stop();
    });
    thread.join();
  }
};

struct FreezeFigures {
  double beforeP50 = 0, beforeP99 = 0, beforeMax = 0;
  double duringP50 = 0, duringP99 = 0, duringMax = 0;
  int left = 0, askedFrozen = 0, answeredFrozen = 0;
  std::vector<std::pair<double, int>> firstAfter;  // per node: ms from the thaw, refused after it before that
};

void summarise(std::vector<std::int64_t> samples, double& p50, double& p99, double& longest) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) {
    return static_cast<double>(
               samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))]) /
           1e6;
  };
  p50 = at(0.5);
  p99 = at(0.99);
  longest = static_cast<double>(samples.back()) / 1e6;
}

FreezeFigures measureFreeze(const std::string& binary, int rooms, int askers, double freezeSeconds,
                            bool restart) {
  FreezeFigures out;
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  RedisChild redis;
  if (!redis.start(cores - 9)) {
    std::fprintf(stderr, "cannot start redis-server\n");
    return out;
  }
  ServerChild nodes[2];
  for (int n = 0; n < 2; ++n) {
    std::vector<int> cpus;
    for (int cpu = cores - 4 * (n + 1); cpu < cores - 4 * n; ++cpu) cpus.push_back(cpu);
    if (!nodes[n].start(binary, cpus, 4,
                        {"--redis", "127.0.0.1:" + std::to_string(redis.port), "--node-id",
                         "freeze" + std::to_string(n + 1)})) {
      std::fprintf(stderr, "cannot start %s\n", binary.c_str());
      return out;
    }
  }
  Delays delays;
  NodeLoad load[2];
  for (int n = 0; n < 2; ++n) {
    load[n].delays = &delays;
    load[n].start(nodes[n].roomsPort, rooms / 2, askers, n);
  }
  const auto deadline = Clock::now() + 30s;
  while (load[0].ready + load[1].ready < rooms / 2 * 2 && Clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  std::this_thread::sleep_for(2s);
  delays.phase = 1;
  std::this_thread::sleep_for(3s);
  if (restart)
    redis.kill9();
  else
    kill(redis.pid, SIGSTOP);
  delays.phase = 2;
  std::this_thread::sleep_for(std::chrono::duration<double>(freezeSeconds));
  if (restart && !redis.startOnPort(cores - 9)) std::fprintf(stderr, "cannot start redis-server again\n");
  delays.phase = 3;
  if (!restart) kill(redis.pid, SIGCONT);
  for (NodeLoad& l : load) l.thawed();
  std::this_thread::sleep_for(5s);
  for (NodeLoad& l : load) l.stop();
  for (ServerChild& node : nodes) node.stop();
  redis.stop();

  summarise(delays.before, out.beforeP50, out.beforeP99, out.beforeMax);
  summarise(delays.during, out.duringP50, out.duringP99, out.duringMax);
  for (NodeLoad& l : load) {
    out.left += l.left;
    out.askedFrozen += l.askedFrozen;
    out.answeredFrozen += l.answeredFrozen;
    out.firstAfter.emplace_back(l.firstMadeNs < 0 ? -1.0 : static_cast<double>(l.firstMadeNs) / 1e6,
                                l.refusedAfterThaw.load());
  }
  std::printf("| %s | %.2f / %.2f / %.1f | %.2f / %.2f / %.1f | %d | %d of %d |", binary.c_str(),
              out.beforeP50, out.beforeP99, out.beforeMax, out.duringP50, out.duringP99, out.duringMax,
              out.left, out.answeredFrozen, out.askedFrozen);
  for (const auto& [ms, refused] : out.firstAfter) {
    if (ms < 0)
      std::printf(" none in 5 s;");
    else
      std::printf(" %.1f ms, %d refused before;", ms, refused);
  }
  std::printf(" |\n");
  std::fflush(stdout);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (std::string(argv[1]) != "memory" && std::string(argv[1]) != "freeze")) {
    std::fprintf(
        stderr,
        "usage: ludo-opsbench memory [--server BINARY]... [--connections N] [--rounds N]\n"
        "       ludo-opsbench freeze [--server BINARY]... [--rooms N] [--askers N] [--freeze-seconds S]\n"
        "                            [--runs N] [--redis-lost stopped|killed]\n");
    return 2;
  }
  const std::string mode = argv[1];
  std::vector<std::string> servers;
  int connections = 9000, rounds = 4, rooms = 400, askers = 1, runs = 1;
  double freezeSeconds = 10;
  bool restart = false;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--server")
      servers.push_back(argv[i + 1]);
    else if (flag == "--connections")
      connections = std::stoi(argv[i + 1]);
    else if (flag == "--rounds")
      rounds = std::stoi(argv[i + 1]);
    else if (flag == "--rooms")
      rooms = std::stoi(argv[i + 1]);
    else if (flag == "--askers")
      askers = std::max(1, std::stoi(argv[i + 1]));
    else if (flag == "--freeze-seconds")
      freezeSeconds = std::stod(argv[i + 1]);
    else if (flag == "--runs")
      runs = std::max(1, std::stoi(argv[i + 1]));
    else if (flag == "--redis-lost")
      restart = std::string(argv[i + 1]) == "killed";
  }
  if (servers.empty()) servers.push_back(LUDO_SERVER_BINARY);
  // The connections of both sides come out of the open-file limit, which the server inherits.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  signal(SIGPIPE, SIG_IGN);

  if (mode == "memory") {
    for (int run = 0; run < runs; ++run)
      for (const std::string& server : servers) measureMemory(server, connections, rounds);
    return 0;
  }
  std::printf(
      "\n%d rooms of two on two nodes of 4 rooms threads, %d client(s) a node asking for new rooms, Redis %s "
      "for "
      "%.0f s\n\n"
      "| server | call delay before: p50 / p99 / longest (ms) | during the freeze | members dropped | new "
      "rooms "
      "answered during it | first new room made after it, each node |\n|---|---|---|---|---|---|\n",
      rooms, askers, restart ? "killed and started again empty after" : "stopped", freezeSeconds);
  for (int run = 0; run < runs; ++run)
    for (const std::string& server : servers) measureFreeze(server, rooms, askers, freezeSeconds, restart);
  return 0;
}
