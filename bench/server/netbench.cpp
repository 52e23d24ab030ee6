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
//
// With --threads 1,2,4,... (or all: the machine's cores), each count N in turn:
// the server runs its rooms on N threads pinned to N cores of its own (the top
// N), the load's threads are kept to the cores below them, the steps grow N
// times as fast (a burst N times as large, so what is turned away while
// opening is asked for again, as with --nodes), and the CPU columns give the
// server's whole process against its N cores and the load's threads against
// theirs. A step with the load above 85% of its cores is marked: its figure
// is the load generator's limit, not the server's. The run ends with each N's
// rooms, rooms per thread, speed-up against one thread and its best passing
// step, medians over --runs.
//
// With --nodes M as well, each of the M nodes has N cores and N rooms threads of
// its own, Redis the core below them and the load the cores below that; the
// steps grow M × N times as fast.
//
// With --traffic match (or relay,match for both in turn), each room plays a
// match the server referees instead: the master starts it, and the turn
// holder asks for a roll or a move (as the last update says) ten times a
// second, each once the last was answered; the delay measured is from the
// request to the first update of it at the other member. A room whose match
// is over is left by both and made again under a new name.
//
// Both sides hold two sockets a room: a step past what the open-file limit
// allows is cut to it, and the tables say so.

#include <sys/resource.h>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <mutex>
#include <utility>

#include "bench/server/BenchSupport.hpp"

using namespace ludo::bench;

namespace {

// Where one measurement runs: the server's cores and threads, and the load's cores.
struct Placement {
  std::vector<int> serverCpus;
  std::vector<int> loadCpus;  // empty: the load is left to the scheduler
  int roomsThreads = 0;       // 0: no --threads, the rooms service on one thread as before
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

// What a room's load is made of. Bare is relay traffic sent to ludo-bare-relay: each message
// already the bytes of the event the server would send the other member, timestamp and all.
enum class Traffic { Relay, Match, Bare };

const char* trafficName(Traffic traffic) {
  return traffic == Traffic::Match ? "match" : traffic == Traffic::Bare ? "bare relay" : "relay";
}

struct BenchRoom {
  std::string name;  // the room's name now; a refereed room is made again under a new one
  int generation = 0;
  bool counted = false;  // opened once, counted in the worker's ready rooms
  // A refereed match: the last update's turn, phase and candidates, and the request in flight.
  std::uint32_t seq = 0;
  int turn = 0;
  MatchPhase phase = MatchPhase::Roll;
  std::uint8_t firstCandidate = 0;
  bool awaitingAnswer = false;
  int askingSide = -1;  // the side whose request's first update the other side times
  std::int64_t askedAt = 0;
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
  bool greeted[2] = {false, false};  // Hello sent on the member's current connection

  // Each connection says Hello once, whichever of its starts and the first
  // member's entry comes last.
  void greet(int side, const std::string& name) {
    if (std::exchange(greeted[side], true)) return;
    member[side]->send(rooms::Hello{1, "ludo", "0.1", "", name + (side == 0 ? "-a" : "-b")});
  }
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
  // On a cluster every new room costs its node a Redis round trip, and with
  // --threads the bursts of new rooms are N times as large, so a burst of
  // thousands is turned away in part; a player would try again.
  bool retryBusy = false;
  std::mutex samplesLock;
  // Empty: the thread is left to the scheduler, as pinned to one core each the load
  // threads would fight whatever else the machine runs there. Else the cores the
  // server does not have, which the thread may move between.
  std::vector<int> cpus;
  std::atomic<pid_t> tid{0};
  Traffic traffic = Traffic::Relay;

  void run() {
    thread = std::thread([this] {
      if (!cpus.empty()) pinTo(cpus);
      tid = gettid();
      auto guard = asio::make_work_guard(io);
      scheduleTick();
      io.run();
    });
  }

  // Seconds of CPU this load thread has used so far.
  double cpuSeconds() const {
    return statCpuSeconds("/proc/self/task/" + std::to_string(tid.load()) + "/stat");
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

  // A room's members are both in: it starts (its match, with match traffic) and counts as open.
  void roomReady(BenchRoom& room) {
    auto now = Clock::now();
    room.nextTurn = now + std::chrono::milliseconds(std::rand() % 1000);
    room.nextCall[0] = now + std::chrono::milliseconds(std::rand() % 100);
    room.nextCall[1] = now + std::chrono::milliseconds(std::rand() % 100);
    if (traffic == Traffic::Match) {
      room.seq = 0;
      room.awaitingAnswer = true;  // until the opening update
      room.member[0]->send(rooms::StartMatch{5});
      return;
    }
    if (!std::exchange(room.counted, true)) ++readyRooms;
  }

  // Both members of a refereed room keep the match as the updates show it; the other member's
  // first update of a request ends its delay.
  void matchUpdated(BenchRoom& room, int side, const rooms::MatchUpdate& update) {
    if (room.askingSide >= 0 && side != room.askingSide) {
      record(room.askedAt);
      room.askingSide = -1;
    }
    if (update.seq <= room.seq) return;
    room.seq = update.seq;
    room.turn = update.state.turn;
    room.phase = update.state.phase;
    room.firstCandidate = update.state.candidates.empty() ? 0 : update.state.candidates.front();
    if (update.event.kind == MatchEventKind::Started) {
      room.awaitingAnswer = false;
      if (!std::exchange(room.counted, true)) ++readyRooms;
    }
    if (room.phase == MatchPhase::Over) {
      // Decided: both leave, and the room is made again under a new name.
      room.ready = 0;
      room.awaitingAnswer = true;
      room.member[0]->send(rooms::LeaveRoom{6, false});
      room.member[1]->send(rooms::LeaveRoom{6, false});
    }
  }

  // The turn holder's request of a refereed room: what the last update asks of it.
  void askReferee(BenchRoom& room) {
    if (room.awaitingAnswer || room.phase == MatchPhase::Over) return;
    const int side = room.turn == 1 ? 0 : 1;
    room.awaitingAnswer = true;
    room.askingSide = side;
    room.askedAt = stamp();
    if (room.phase == MatchPhase::Move)
      room.member[side]->send(rooms::MoveToken{7, room.firstCandidate});
    else
      room.member[side]->send(rooms::RollDice{7, 0});
  }

  void addRoom(const std::string& name) {
    rooms.push_back(std::make_unique<BenchRoom>());
    BenchRoom* room = rooms.back().get();
    room->name = name;
    for (int side = 0; side < 2; ++side) {
      auto onMessage = [this, room, side, name](const rooms::ServerMessage& m) {
        if (std::holds_alternative<Welcome>(m)) {
          room->member[side]->send(rooms::JoinOrCreateRoom{2, name, {false, true, 2, {{"Player", 1}}}, {}});
        } else if (auto* joined = std::get_if<rooms::JoinedRoom>(&m)) {
          room->actor[side] = joined->room.localActor;
          if (side == 0 && traffic == Traffic::Relay) {
            room->diceId = joined->room.localActor * kObjectIdsPerActor + 1;
            room->member[0]->send(rooms::Instantiate{3, room->diceId, "dice", 0, {}, {}});
          }
          // The second member enters once the room (and its dice) exist.
          if (side == 0 && room->generation == 0) room->greet(1, name);
          if (side == 0 && room->generation > 0) room->member[1]->send(rooms::JoinRoom{2, room->name, {}});
          if (++room->ready == 2) roomReady(*room);
        } else if (auto* update = std::get_if<rooms::MatchUpdate>(&m)) {
          matchUpdated(*room, side, *update);
        } else if (auto* ack = std::get_if<Ack>(&m)) {
          if (ack->reqId == 7) room->awaitingAnswer = false;
        } else if (std::holds_alternative<rooms::LeftRoom>(m)) {
          if (side == 0) {
            room->name = name + "-" + std::to_string(++room->generation);
            room->member[0]->send(
                rooms::JoinOrCreateRoom{2, room->name, {false, true, 2, {{"Player", 1}}}, {}});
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
              room->greeted[side] = false;
              room->member[side]->start(port, [room, side, name] {
                // The second member speaks once the first has made the room.
                if (side == 0 || room->actor[0] != 0) room->greet(side, name);
              });
            });
          } else if (error->code == ErrorCode::ServerBusy && retryBusy && (entering || greeting) &&
                     ++room->busyAnswers < 20) {
            auto again =
                std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(200 + std::rand() % 200));
            again->async_wait([room, side, name, entering, again](beast::error_code) {
              if (entering)
                room->member[side]->send(
                    rooms::JoinOrCreateRoom{2, room->name, {false, true, 2, {{"Player", 1}}}, {}});
              else
                room->member[side]->send(
                    rooms::Hello{1, "ludo", "0.1", "", name + (side == 0 ? "-a" : "-b")});  // asked again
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
          if (error->reqId == 7) room->awaitingAnswer = false;
        }
      };
      room->member[side] = std::make_shared<Client>(io, onMessage);
    }
    if (traffic == Traffic::Bare) {
      // The relay pairs connections as they open, not by room: any two open ones make a pair,
      // and every connection sends and is timed alike, so the figures are those of its rooms.
      room->diceId = 1001;
      for (int side = 0; side < 2; ++side)
        room->member[side]->start(port, [this, room] {
          if (++room->ready == 2) roomReady(*room);
        });
      return;
    }
    room->member[0]->start(port, [room, name] { room->greet(0, name); });
    room->member[1]->start(port, [] {});
  }

  void scheduleTick() {
    tick.expires_after(5ms);
    tick.async_wait([this](beast::error_code ec) {
      if (ec) return;
      auto now = Clock::now();
      for (auto& room : rooms) {
        if (room->ready < 2) continue;
        if (traffic == Traffic::Match) {
          // Ten requests a second, each once the last was answered.
          if (now < room->nextCall[0]) continue;
          askReferee(*room);
          room->nextCall[0] += 100ms;
          if (room->nextCall[0] < now) room->nextCall[0] = now + 100ms;
          continue;
        }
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
    const rooms::RemoteCall remote{0, room.diceId, method, RpcTarget::All, {stamp(), 6}};
    if (traffic != Traffic::Bare) return room.member[side]->send(remote);
    Bytes event;  // what the server sends the other member for that call
    rooms::encodeCallReceived(event, static_cast<ActorNumber>(side + 1), remote);
    room.member[side]->sendBytes(std::move(event));
  }

  // The room's property write a second: the turn passes.
  void endTurn(BenchRoom& room) {
    Client& holder = *room.member[room.holder];
    int next = room.holder == 0 ? 3 : 1;
    const PropertyMap changed{{"Player", next}, {"sentAt", stamp()}};
    if (traffic == Traffic::Bare) {
      Bytes event;  // what the server sends the members for that write
      rooms::encodePropertiesChanged(event, static_cast<ActorNumber>(room.holder + 1), changed);
      holder.sendBytes(std::move(event));
    } else {
      holder.send(rooms::SetRoomProperties{0, changed, {}});
    }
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
      b->send(rooms::Hello{1, "ludo", "0.1", "", "idle-b"});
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
  a->start(port, [&] { a->send(rooms::Hello{1, "ludo", "0.1", "", "idle-a"}); });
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

// ---- the load, step by step ----------------------------------------------------------------

// What one step of the load found.
struct Step {
  int ready = 0, refused = 0, unopened = 0;
  Percentiles latency;
  std::uint64_t lost = 0;
  double serverCores = 0;    // CPU of the server's processes together, in cores
  double serverBusiest = 0;  // the server's busiest thread, as a share of one core
  double loadShare = 0;      // CPU of the load threads, as a share of the cores they may use
  double loadBusiest = 0;    // the busiest load thread, as a share of one core
  bool passed() const { return latency.p99 < 50000.0 && lost == 0 && refused == 0 && unopened == 0; }
  // Past this the load generator may be what holds the rooms back, not the server.
  bool loadBound() const { return loadShare > 0.85 || loadBusiest > 0.85; }
};

// The load generator's threads, the rooms on them and the window being measured.
class Load {
 public:
  Load(int workerCount, const std::vector<ServerChild>& nodes, bool retryBusy, const std::vector<int>& cpus,
       int machineCpus, Traffic traffic) {
    for (int w = 0; w < workerCount; ++w) {
      m_workers.push_back(std::make_unique<Worker>());
      Worker& worker = *m_workers.back();
      worker.recording = &m_recording;
      worker.windowStart = &m_windowStart;
      worker.windowEnd = &m_windowEnd;
      worker.port = nodes[static_cast<std::size_t>(w) % nodes.size()].roomsPort;
      worker.retryBusy = retryBusy;
      worker.cpus = cpus;
      worker.id = w;
      worker.traffic = traffic;
      worker.run();
    }
    const int cores = cpus.empty() ? machineCpus : static_cast<int>(cpus.size());
    m_usableCores = std::max(1, std::min(workerCount, cores));
  }
  ~Load() {
    for (auto& w : m_workers) w->stop();
  }

  int usableCores() const { return m_usableCores; }

  /// Spreads `add` new rooms over the threads and waits up to 30 s for them to open or be refused.
  void grow(int add, int total, Step& step) {
    const int workerCount = static_cast<int>(m_workers.size());
    for (int w = 0; w < workerCount; ++w)
      m_workers[static_cast<std::size_t>(w)]->addRooms(add / workerCount + (w < add % workerCount ? 1 : 0));
    auto deadline = Clock::now() + 30s;
    while (count(&Worker::readyRooms) + count(&Worker::refusedRooms) < total && Clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    step.ready = count(&Worker::readyRooms);
    step.refused = count(&Worker::refusedRooms);
    step.unopened = total - step.ready - step.refused;
  }

  /// Measures the rooms under way for `seconds`, and the CPU the servers and the load used meanwhile.
  void measure(double seconds, const std::vector<ServerChild>& nodes, Step& step) {
    std::this_thread::sleep_for(1s);  // every room is under way
    for (auto& w : m_workers) {
      std::lock_guard lock(w->samplesLock);
      w->samples.clear();
      w->sentInWindow = 0;
      w->arrivedFromWindow = 0;
    }
    const double serverBefore = serverCpuSeconds(nodes);
    std::vector<std::map<std::string, double>> threadsBefore;
    for (const ServerChild& node : nodes) threadsBefore.push_back(node.threadCpuSeconds());
    const std::vector<double> loadBefore = loadCpuSeconds();
    auto start = Clock::now();
    m_windowEnd = INT64_MAX;
    m_windowStart = nowNs();
    m_recording = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    m_windowEnd = nowNs();
    m_recording = false;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    step.serverCores = (serverCpuSeconds(nodes) - serverBefore) / wall;
    for (std::size_t n = 0; n < nodes.size(); ++n)
      for (const auto& [tid, used] : nodes[n].threadCpuSeconds())
        step.serverBusiest = std::max(step.serverBusiest, (used - threadsBefore[n][tid]) / wall);
    const std::vector<double> loadAfter = loadCpuSeconds();
    double loadTotal = 0;
    for (std::size_t w = 0; w < loadAfter.size(); ++w) {
      const double used = (loadAfter[w] - loadBefore[w]) / wall;
      loadTotal += used;
      step.loadBusiest = std::max(step.loadBusiest, used);
    }
    step.loadShare = loadTotal / m_usableCores;
    std::this_thread::sleep_for(1s);  // late arrivals still count
    std::vector<std::int64_t> all;
    std::uint64_t sent = 0, arrived = 0;
    for (auto& w : m_workers) {
      std::lock_guard lock(w->samplesLock);
      all.insert(all.end(), w->samples.begin(), w->samples.end());
      sent += w->sentInWindow;
      arrived += w->arrivedFromWindow;
    }
    step.lost = sent > arrived ? sent - arrived : 0;
    step.latency = percentiles(std::move(all));
  }

 private:
  int count(std::atomic<int> Worker::*field) const {
    int n = 0;
    for (auto& w : m_workers) n += ((*w).*field).load();
    return n;
  }

  static double serverCpuSeconds(const std::vector<ServerChild>& nodes) {
    double total = 0;
    for (const ServerChild& node : nodes) total += node.cpuSeconds();
    return total;
  }

  std::vector<double> loadCpuSeconds() const {
    std::vector<double> out;
    for (auto& w : m_workers) out.push_back(w->cpuSeconds());
    return out;
  }

  std::atomic<bool> m_recording{false};
  std::atomic<std::int64_t> m_windowStart{INT64_MAX}, m_windowEnd{INT64_MAX};
  std::vector<std::unique_ptr<Worker>> m_workers;
  int m_usableCores = 1;
};

std::string cpuRange(const std::vector<int>& cpus) {
  if (cpus.size() == 1) return "cpu " + std::to_string(cpus.front());
  return "cpus " + std::to_string(cpus.front()) + "-" + std::to_string(cpus.back());
}

}  // namespace

// What main read from the command line.
struct Options {
  int maxRooms = 20000;  // --max-rooms: the steps stop before passing it
  int fileRooms = 0;     // the rooms the file descriptors allow, two sockets a room on each side
  long files = 0;        // that limit of open files, the server's the same (it inherits it)
  double stepSeconds = 3.0;
  int workerCount = 0;
  int nodeCount = 1;
  bool cluster = false;      // --nodes given: the nodes join through a Redis, one node too
  std::vector<int> threads;  // --threads: rooms threads to measure in turn; empty: one, as before
  int cpus = 1;
  bool cpusGiven = false;  // --cpus: the run keeps to cores 0 to N-1, the load pinned below the server
  bool limit = true;       // --limit: the bare relay measured beside the servers' relay traffic
  std::vector<Traffic> traffics{Traffic::Relay};  // --traffic: what the rooms do, in turn
  Traffic traffic = Traffic::Relay;               // this measurement's
};

// One server binary through both measurements.
struct Figures {
  int sustained = 0;
  double rpcP50 = 0, echoP50 = 0;
  Step best;                      // the last step that passed
  std::map<int, double> coresAt;  // the server's cores used at each step that passed, by rooms
  bool loadBound = false;         // the load generator near its limit at a step up to the first that failed
  bool filesCapped = false;       // the last step passed cut to the rooms the file descriptors allow
  bool mostTried = false;         // no step failed
};

// The step's line of the table; with --threads the CPU of both sides, against the cores each may use.
void printStep(const Step& step, bool pastCapacity, bool cutToFiles, const Placement& placement) {
  std::string rooms = std::to_string(step.ready) + (pastCapacity ? " (past capacity)" : "") +
                      (cutToFiles ? " (cut to the file descriptors)" : "");
  std::string refused =
      std::to_string(step.refused) +
      (step.unopened > 0 ? " + " + std::to_string(step.unopened) + " not opened in 30 s" : "");
  if (placement.roomsThreads == 0) {
    std::printf("| %s | %.2f | %.2f | %.0f%% | %llu | %s |\n", rooms.c_str(), step.latency.p50 / 1000.0,
                step.latency.p99 / 1000.0, step.serverCores * 100.0,
                static_cast<unsigned long long>(step.lost), refused.c_str());
  } else {
    std::printf(
        "| %s | %.2f | %.2f | %.0f%% | %.2f | %.0f%% | %llu | %s | %.0f%%, busiest thread %.0f%%%s |\n",
        rooms.c_str(), step.latency.p50 / 1000.0, step.latency.p99 / 1000.0,
        step.serverCores * 100.0 / static_cast<double>(placement.serverCpus.size()), step.serverCores,
        step.serverBusiest * 100.0, static_cast<unsigned long long>(step.lost), refused.c_str(),
        step.loadShare * 100.0, step.loadBusiest * 100.0,
        step.loadBound() ? " **load generator at its limit**" : "");
  }
  std::fflush(stdout);
}

void printHeader(const std::string& binary, const Options& o, const Placement& placement, int workerCount) {
  const int top = placement.serverCpus.back();
  const std::string loadCpus = placement.loadCpus.empty() ? "every cpu, the server's too (none is left)"
                                                          : cpuRange(placement.loadCpus);
  if (placement.roomsThreads > 0 && o.cluster) {
    std::printf(
        "\n## %s, %d node(s) of %d rooms thread(s)\n\nnodes pinned to %s, %d cpu(s) each, Redis to cpu %d, "
        "the load's %d thread(s) to %s, of %d; loopback only\n",
        binary.c_str(), o.nodeCount, placement.roomsThreads, cpuRange(placement.serverCpus).c_str(),
        placement.roomsThreads, placement.serverCpus.front() - 1, workerCount, loadCpus.c_str(), o.cpus);
  } else if (placement.roomsThreads > 0) {
    std::printf(
        "\n## %s, %d rooms thread(s)\n\nserver pinned to %s, the load's %d thread(s) to %s, of %d; "
        "loopback only\n",
        binary.c_str(), placement.roomsThreads, cpuRange(placement.serverCpus).c_str(), workerCount,
        loadCpus.c_str(), o.cpus);
  } else if (o.cluster) {
    std::printf("\n## %s, %d node(s)\n\nnodes pinned to cpus %d-%d, Redis to cpu %d, of %d; loopback only\n",
                binary.c_str(), o.nodeCount, top - o.nodeCount + 1, top, top - o.nodeCount, o.cpus);
  } else {
    std::printf("\n## %s\n\npinned to cpu %d of %d%s; loopback only\n", binary.c_str(), top, o.cpus,
                placement.loadCpus.empty() ? ""
                                           : (", the load's " + std::to_string(workerCount) +
                                              " thread(s) to " + cpuRange(placement.loadCpus))
                                                 .c_str());
  }
}

// Rooms raised step by step until a step fails, and one step past it.
void raiseLoad(const Options& o, const Placement& placement, const std::vector<ServerChild>& nodes,
               int workerCount, Figures& out) {
  Load load(workerCount, nodes, o.cluster || placement.roomsThreads > 0, placement.loadCpus, o.cpus,
            o.traffic);
  // 500 apart up to 4,000, where one core's capacity lies: the rooms held are read to that step.
  const int steps[] = {500,  1000, 1500, 2000,  2500,  3000,  3500,  4000, 5000,
                       6500, 8000, 9000, 10000, 12000, 14000, 16000, 20000};
  const int scale = std::max(1, placement.roomsThreads) * o.nodeCount;
  const int limit = std::min(o.maxRooms, o.fileRooms);
  int rooms = 0;
  bool pastCapacity = false;
  if (placement.roomsThreads == 0)
    std::printf(
        "\n| rooms | p50 (ms) | p99 (ms) | server CPU | lost | rooms refused |\n|---|---|---|---|---|---|\n");
  else
    std::printf(
        "\n| rooms | p50 (ms) | p99 (ms) | server CPU (of %zu core(s)) | server cores used | busiest server "
        "thread | lost | rooms refused | load CPU (of %d core(s)) |\n|---|---|---|---|---|---|---|---|---|\n",
        placement.serverCpus.size(), load.usableCores());
  for (int target : steps) {
    target *= scale;
    bool cut = false;
    if (target > limit) {
      // --max-rooms ends the steps; the file descriptors cut the first step past them to what they allow.
      if (limit == o.maxRooms || rooms >= limit) break;
      target = limit;
      cut = true;
    }
    Step step;
    load.grow(target - rooms, target, step);
    rooms = target;
    load.measure(o.stepSeconds, nodes, step);
    printStep(step, pastCapacity, cut, placement);
    if (pastCapacity) break;
    out.loadBound = out.loadBound || step.loadBound();
    if (!step.passed()) {
      pastCapacity = true;  // one more step beyond shows how the rooms held fare
      continue;
    }
    out.sustained = rooms;
    out.best = step;
    out.coresAt[rooms] = step.serverCores;
    out.filesCapped = cut;  // it passed: the file descriptors, not the server, end the steps
  }
  out.mostTried = !pastCapacity;
  const char* files = out.filesCapped ? ", the file descriptors allow no more" : "";
  if (placement.roomsThreads == 0)
    std::printf("\nrooms sustained by %d server core(s) at p99 under 50 ms, nothing lost: %d%s%s\n",
                o.nodeCount, out.sustained, out.mostTried ? " (the most tried)" : "", files);
  else
    std::printf("\nrooms sustained by %s%d rooms thread(s) at p99 under 50 ms, nothing lost: %d%s%s\n",
                o.cluster ? (std::to_string(o.nodeCount) + " node(s) of ").c_str() : "",
                placement.roomsThreads, out.sustained, out.mostTried ? " (the most tried)" : "", files);
  if (out.filesCapped)
    std::printf("(%ld open files on each side, two sockets a room: at most %d rooms)\n", o.files,
                o.fileRooms);
  if (placement.roomsThreads > 0 && out.loadBound)
    std::printf(
        "warning: the load generator was above 85%% of its %d core(s) by then, so this is the load "
        "generator's limit, not the server's\n",
        load.usableCores());
}

Figures measure(const std::string& binary, const Options& o, const Placement& placement, int workerCount) {
  Figures out;
  const int top = placement.serverCpus.back();
  const int perNode = std::max(1, placement.roomsThreads);  // each node's cores, one a rooms thread
  // One node alone, or nodes on the cores below it joined through a Redis on the next one down.
  RedisChild redis;
  std::vector<std::string> joinArgs;
  if (o.cluster) {
    if (!redis.start(top - o.nodeCount * perNode)) {
      std::fprintf(stderr, "cannot start redis-server\n");
      return out;
    }
    joinArgs = {"--redis", "127.0.0.1:" + std::to_string(redis.port)};
  }
  std::vector<ServerChild> nodes(static_cast<std::size_t>(o.nodeCount));
  for (int n = 0; n < o.nodeCount; ++n) {
    std::vector<std::string> args = joinArgs;
    if (o.cluster) args.insert(args.end(), {"--node-id", "bench" + std::to_string(n + 1)});
    // A node of a cluster has cores of its own, the first the top ones; one server has them all.
    std::vector<int> cpus = placement.serverCpus;
    if (o.cluster) {
      cpus.clear();
      for (int cpu = top - (n + 1) * perNode + 1; cpu <= top - n * perNode; ++cpu) cpus.push_back(cpu);
    }
    if (!nodes[static_cast<std::size_t>(n)].start(binary, cpus, placement.roomsThreads, args)) {
      std::fprintf(stderr, "cannot start %s\n", binary.c_str());
      for (ServerChild& node : nodes) node.stop();
      redis.stop();
      return out;
    }
  }
  if (o.cluster)
    workerCount = (workerCount + o.nodeCount - 1) / o.nodeCount * o.nodeCount;  // the same on every node
  printHeader(binary + ", " + trafficName(o.traffic) + " traffic", o, placement, workerCount);

  // 1. Idle latency beside a bare echo on the same core (the bare relay has no rooms to call in).
  if (o.traffic != Traffic::Bare) {
    Percentiles rpc = idleRemoteCalls(nodes.front().roomsPort, 2000);
    Percentiles echo;
    {
      EchoServer echoServer(top);
      echo = echoRoundTrips(echoServer.port(), 2000);
    }
    std::printf("idle remote call, sender to other member: p50 %.1f us, p99 %.1f us (%zu calls)\n", rpc.p50,
                rpc.p99, rpc.count);
    std::printf("bare Beast WebSocket echo round trip:     p50 %.1f us, p99 %.1f us (%zu messages)\n",
                echo.p50, echo.p99, echo.count);
    out.rpcP50 = rpc.p50;
    out.echoP50 = echo.p50;
  }

  // 2. Rooms with Ludo's traffic, raised step by step.
  raiseLoad(o, placement, nodes, workerCount, out);
  for (ServerChild& node : nodes) node.stop();
  redis.stop();
  return out;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median of one figure over the runs.
template <typename Get>
double medianOf(const std::vector<Figures>& runs, Get get) {
  std::vector<double> values;
  for (const Figures& f : runs) values.push_back(static_cast<double>(get(f)));
  return median(values);
}

// The server's cores at the top (N a node), Redis's below them on a cluster, the load's below
// that; all of them shared when none is left.
Placement threadsPlacement(int threads, const Options& o) {
  Placement placement;
  placement.roomsThreads = threads;
  const int serverCores = threads * o.nodeCount;
  for (int cpu = o.cpus - serverCores; cpu < o.cpus; ++cpu) placement.serverCpus.push_back(cpu);
  for (int cpu = 0; cpu < o.cpus - serverCores - (o.cluster ? 1 : 0); ++cpu)
    placement.loadCpus.push_back(cpu);
  return placement;
}

// The load's threads beside N server threads in all: one a core left over, as more only share
// them, and at most 2N + 2: a room costs the load about the CPU it costs the server, so that
// keeps the load under the 85% mark while the server fills its cores. With no core left, as
// without --threads.
int defaultLoadThreads(const Placement& placement, int cpus) {
  const int left = static_cast<int>(placement.loadCpus.size());
  const int threads = static_cast<int>(placement.serverCpus.size());
  if (left <= 0) return std::max(1, std::min(8, cpus - 2));
  return std::max(1, std::min(left, 2 * threads + 2));
}

void printMedians(const std::vector<std::string>& servers, const std::vector<std::vector<Figures>>& figures,
                  int runs) {
  std::printf(
      "\n## Medians over %d run(s)\n\n| server | rooms at p99 < 50 ms | idle call p50 (us) | echo p50 (us) "
      "|\n"
      "|---|---|---|---|\n",
      runs);
  for (std::size_t i = 0; i < servers.size(); ++i)
    std::printf("| %s | %.0f | %.1f | %.1f |\n", servers[i].c_str(),
                medianOf(figures[i], [](const Figures& f) { return f.sustained; }),
                medianOf(figures[i], [](const Figures& f) { return f.rpcP50; }),
                medianOf(figures[i], [](const Figures& f) { return f.echoP50; }));
}

// Each server's relay traffic against the bare relay's: rooms held, and CPU per room at the
// steps both passed, each a median over the runs; the limit's figure over ours is how near we are.
void printAgainstLimit(const std::vector<std::string>& labels,
                       const std::vector<std::pair<std::string, Traffic>>& measured,
                       const std::vector<std::vector<Figures>>& figures, int runs) {
  const std::vector<Figures>& limit = figures.back();
  const double limitRooms = medianOf(limit, [](const Figures& f) { return f.sustained; });
  // CPU per room at a step, in % of a core: the median over the runs that passed it (0: none did).
  const auto perRoom = [](const std::vector<Figures>& runsOf, int rooms) {
    std::vector<double> values;
    for (const Figures& f : runsOf)
      if (auto it = f.coresAt.find(rooms); it != f.coresAt.end())
        values.push_back(it->second * 100.0 / rooms);
    return median(values);
  };
  std::printf(
      "\n## Against the bare relay, medians over %d run(s)\n\n"
      "| server | rooms at p99 < 50 ms | ours / limit | CPU per room at 1,000 / 2,000 / 3,000 rooms (%% of a "
      "core) | limit / ours, CPU per room |\n|---|---|---|---|---|\n",
      runs);
  for (std::size_t i = 0; i < measured.size(); ++i) {
    if (measured[i].second == Traffic::Match) continue;
    const double rooms = medianOf(figures[i], [](const Figures& f) { return f.sustained; });
    std::string costs, ratios;
    for (int step : {1000, 2000, 3000}) {
      const double ours = perRoom(figures[i], step), theirs = perRoom(limit, step);
      char text[64];
      std::snprintf(text, sizeof text, "%s%.4f%%", costs.empty() ? "" : " / ", ours);
      costs += ours > 0 ? text : (costs.empty() ? "-" : " / -");
      std::snprintf(text, sizeof text, "%s%.2f", ratios.empty() ? "" : " / ", theirs / ours);
      ratios += ours > 0 && theirs > 0 ? text : (ratios.empty() ? "-" : " / -");
    }
    std::printf("| %s | %.0f | %.2f | %s | %s |\n", labels[i].c_str(), rooms,
                limitRooms > 0 ? rooms / limitRooms : 0.0, costs.c_str(), ratios.c_str());
  }
}

// One table a server: each thread count's rooms and its best passing step, medians over the runs.
void printThreadMedians(const std::string& server, const std::vector<int>& threads, int nodeCount,
                        const std::vector<std::vector<Figures>>& byThreads, int runs) {
  std::printf(
      "\n## Medians over %d run(s): %s by rooms threads%s\n\n"
      "| threads | rooms at p99 < 50 ms | rooms per thread | speed-up against 1 thread | p50 (ms) | p99 (ms) "
      "| "
      "server CPU (of its cores) | server cores used | busiest server thread | lost | refused | load CPU | "
      "note "
      "|\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n",
      runs, server.c_str(),
      nodeCount > 1 ? (" a node, " + std::to_string(nodeCount) + " nodes").c_str() : "");
  // Most runs held at the file descriptors' cap: the server would hold more than the figure.
  const auto capped = [runs](const std::vector<Figures>& f) {
    return 2 * std::count_if(f.begin(), f.end(), [](const Figures& x) { return x.filesCapped; }) > runs;
  };
  double oneThread = 0;  // 0: no speed-up can be read, one thread unmeasured or at the cap itself
  for (std::size_t t = 0; t < threads.size(); ++t)
    if (threads[t] == 1 && !capped(byThreads[t]))
      oneThread = medianOf(byThreads[t], [](const Figures& f) { return f.sustained; });
  for (std::size_t t = 0; t < threads.size(); ++t) {
    const std::vector<Figures>& f = byThreads[t];
    const double n = threads[t] * nodeCount;  // the server's threads in all, one a core
    const double rooms = medianOf(f, [](const Figures& x) { return x.sustained; });
    const double cores = medianOf(f, [](const Figures& x) { return x.best.serverCores; });
    const auto count = [&](bool Figures::*flag) {
      return std::count_if(f.begin(), f.end(), [flag](const Figures& x) { return x.*flag; });
    };
    std::string note;
    if (auto bound = count(&Figures::loadBound))
      note += "**load generator at its limit in " + std::to_string(bound) + " of " + std::to_string(runs) +
              " run(s)**; ";
    if (auto atCap = count(&Figures::filesCapped))
      note += "held at the file descriptors' limit in " + std::to_string(atCap) + " run(s); ";
    if (auto most = count(&Figures::mostTried))
      note += "no step failed in " + std::to_string(most) + " run(s); ";
    if (note.size() > 2) note.resize(note.size() - 2);
    char speedUp[16] = "-";
    if (oneThread > 0)
      std::snprintf(speedUp, sizeof speedUp, "%s%.2f", capped(f) ? ">= " : "", rooms / oneThread);
    std::printf(
        "| %d | %.0f | %.0f | %s | %.2f | %.2f | %.0f%% | %.2f | %.0f%% | %.0f | %.0f | %.0f%% | %s |\n",
        threads[t], rooms, rooms / n, speedUp,
        medianOf(f, [](const Figures& x) { return x.best.latency.p50; }) / 1000.0,
        medianOf(f, [](const Figures& x) { return x.best.latency.p99; }) / 1000.0, cores * 100.0 / n, cores,
        medianOf(f, [](const Figures& x) { return x.best.serverBusiest; }) * 100.0,
        medianOf(f, [](const Figures& x) { return x.best.lost; }),
        medianOf(f, [](const Figures& x) { return x.best.refused; }),
        medianOf(f, [](const Figures& x) { return x.best.loadShare; }) * 100.0, note.c_str());
  }
  if (oneThread <= 0)
    std::printf("\n(no speed-up: 1 thread was not measured, held no rooms or was held at the cap)\n");
}

// "1,2,4,8" or "all" (the machine's cores), each between 1 and the cores; empty when it is not.
std::vector<int> parseThreads(const std::string& text, int cpus) {
  std::vector<int> out;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t comma = text.find(',', pos);
    const std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    int n = 0;
    if (item == "all") {
      n = cpus;
    } else {
      char* end = nullptr;
      n = static_cast<int>(std::strtol(item.c_str(), &end, 10));
      if (item.empty() || *end != '\0') n = 0;
    }
    if (n < 1 || n > cpus) {
      std::fprintf(stderr, "ludo-netbench: --threads wants counts from 1 to %d or \"all\", not \"%s\"\n",
                   cpus, item.c_str());
      return {};
    }
    out.push_back(n);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return out;
}

int main(int argc, char** argv) {
  Options o;
  o.cpus = static_cast<int>(std::thread::hardware_concurrency());
  int runs = 1;
  std::vector<std::string> servers;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--max-rooms")
      o.maxRooms = std::stoi(argv[i + 1]);
    else if (flag == "--step-seconds")
      o.stepSeconds = std::stod(argv[i + 1]);
    else if (flag == "--load-threads")
      o.workerCount = std::stoi(argv[i + 1]);
    else if (flag == "--server")
      servers.push_back(argv[i + 1]);
    else if (flag == "--nodes")
      o.nodeCount = std::max(1, std::stoi(argv[i + 1])), o.cluster = true;
    else if (flag == "--cpus")
      o.cpus = std::clamp(std::stoi(argv[i + 1]), 2, o.cpus), o.cpusGiven = true;
    else if (flag == "--limit")
      o.limit = std::string(argv[i + 1]) != "off";
    else if (flag == "--runs")
      runs = std::max(1, std::stoi(argv[i + 1]));
    else if (flag == "--traffic") {
      o.traffics.clear();
      const std::string list = argv[i + 1];
      for (std::size_t pos = 0; pos <= list.size();) {
        const std::size_t comma = std::min(list.find(',', pos), list.size());
        const std::string item = list.substr(pos, comma - pos);
        if (item != "relay" && item != "match") {
          std::fprintf(stderr, "ludo-netbench: --traffic wants relay, match or both, not \"%s\"\n",
                       item.c_str());
          return 2;
        }
        o.traffics.push_back(item == "match" ? Traffic::Match : Traffic::Relay);
        pos = comma + 1;
      }
    } else if (flag == "--threads") {
      o.threads = parseThreads(argv[i + 1], o.cpus);
      if (o.threads.empty()) return 2;
    } else {
      std::fprintf(stderr,
                   "usage: ludo-netbench [--max-rooms N] [--step-seconds S] [--load-threads N]\n"
                   "                     [--server BINARY]... [--runs N] [--nodes N] [--threads N,N...|all]\n"
                   "                     [--traffic relay|match|relay,match] [--cpus N] [--limit on|off]\n");
      return 2;
    }
  }
  for (int threads : o.threads)
    if (o.cluster && threads * o.nodeCount + 1 > o.cpus) {
      std::fprintf(stderr, "ludo-netbench: %d node(s) of %d thread(s) and Redis need %d cores, of %d\n",
                   o.nodeCount, threads, threads * o.nodeCount + 1, o.cpus);
      return 2;
    }
  // Two sockets per room here and two in the server, which inherits this limit.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  o.files = static_cast<long>(files.rlim_cur);
  o.fileRooms = static_cast<int>(std::min<rlim_t>(files.rlim_cur / 2, 1'000'000)) - 100;

  if (servers.empty()) servers.push_back(LUDO_SERVER_BINARY);
  // Each binary under each traffic, taking turns run after run.
  std::vector<std::string> labels;
  std::vector<std::pair<std::string, Traffic>> measured;
  for (const std::string& server : servers)
    for (Traffic traffic : o.traffics) {
      measured.emplace_back(server, traffic);
      labels.push_back(o.traffics.size() > 1 ? server + " (" + trafficName(traffic) + ")" : server);
    }
  // The limit takes its turn in every run, after the servers, on the same core with the same load.
  const bool withLimit = o.limit && o.threads.empty() && !o.cluster &&
                         std::find(o.traffics.begin(), o.traffics.end(), Traffic::Relay) != o.traffics.end();
  if (withLimit) {
    measured.emplace_back(LUDO_BARE_RELAY_BINARY, Traffic::Bare);
    labels.push_back("ludo-bare-relay (the limit)");
  }
  const auto with = [&o](Traffic traffic) {
    Options one = o;
    one.traffic = traffic;
    return one;
  };
  if (o.threads.empty()) {
    Placement placement;
    placement.serverCpus = {o.cpus - 1};
    if (o.cpusGiven)
      for (int cpu = 0; cpu < o.cpus - 1; ++cpu) placement.loadCpus.push_back(cpu);
    const int workerCount = o.workerCount > 0 ? o.workerCount : std::max(1, std::min(8, o.cpus - 2));
    // Several binaries (an older build beside this one) take turns, run after run.
    std::vector<std::vector<Figures>> figures(measured.size());
    for (int run = 0; run < runs; ++run)
      for (std::size_t i = 0; i < measured.size(); ++i)
        figures[i].push_back(measure(measured[i].first, with(measured[i].second), placement, workerCount));
    printMedians(labels, figures, runs);
    if (withLimit) printAgainstLimit(labels, measured, figures, runs);
    return 0;
  }
  // figures[server][thread count]: the thread counts and binaries take turns, run after run.
  std::vector<std::vector<std::vector<Figures>>> figures(measured.size(),
                                                         std::vector<std::vector<Figures>>(o.threads.size()));
  for (int run = 0; run < runs; ++run)
    for (std::size_t i = 0; i < measured.size(); ++i)
      for (std::size_t t = 0; t < o.threads.size(); ++t) {
        const Placement placement = threadsPlacement(o.threads[t], o);
        const int workerCount = o.workerCount > 0 ? o.workerCount : defaultLoadThreads(placement, o.cpus);
        figures[i][t].push_back(measure(measured[i].first, with(measured[i].second), placement, workerCount));
      }
  for (std::size_t i = 0; i < measured.size(); ++i)
    printThreadMedians(labels[i], o.threads, o.nodeCount, figures[i], runs);
  return 0;
}
