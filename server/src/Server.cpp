/*
 * Binds the ports of the rooms service and the chat service, runs each service on event loops of
 * its own, and takes them down again in order. The constructor builds the stores and services,
 * open() binds the listeners, and run() starts the threads and then keeps the calling thread on a
 * main loop for signals, metrics and memory upkeep. Threads do not call into each other's services
 * directly for this: work for a service is posted to its loop, while counts are read across
 * threads through atomics. With a cluster set up, the same steps also make, start and stop the
 * Redis-backed stores, and a node is advertised only after its public address has been checked.
 */
#include "Server.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "chat/MemoryChatStore.hpp"
#include "cluster/ClusterChatStore.hpp"
#include "cluster/ClusterQuickMatches.hpp"
#include "cluster/ClusterRoomStore.hpp"
#include "cluster/ClusterUserStore.hpp"
#include "ops/PrometheusText.hpp"
#include "rooms/MemoryRoomStore.hpp"
#include "rooms/ShardRoomStore.hpp"
#include "users/MemoryUserStore.hpp"

namespace ludo::server {

namespace {

// Four random draws, each padded to eight hex digits, make one 32-character id. It is put in while
// m_settings is being initialised, so whatever is built from the settings sees the same value, and
// publicAddressIsThisProcess() can later compare it with what the public address answers.
ServerSettings withInstance(ServerSettings settings) {
  std::random_device random;
  settings.connection.instance =
      fmt::format("{:08x}{:08x}{:08x}{:08x}", random(), random(), random(), random());
  return settings;
}

// How long connections get to say goodbye before the process ends anyway,
// leaving room under the 2 s promised for the rest of the exit.
constexpr auto kShutdownGrace = std::chrono::milliseconds(1500);

// After many connections have closed, their memory is given back: each
// service thread lets go of the frame blocks it keeps for reuse, then the
// allocator is asked to return what is free (it keeps it otherwise, spread
// over its per-thread arenas). Checked on the main thread, which has nothing
// else to do.
class MemoryGiver {
 public:
  // The first check runs inside the constructor and arms the timer, so the members must be
  // initialised by then. The waiting handler holds this, so the object has to live as long as the
  // loop may still run handlers.
  MemoryGiver(asio::io_context& io, std::vector<asio::io_context*> services,
              std::function<std::size_t()> connections)
      : m_timer(io), m_services(std::move(services)), m_connections(std::move(connections)) {
    check();
  }

 private:
  static constexpr auto kEvery = std::chrono::seconds(1);
  static constexpr std::size_t kFewest = 256;  // fewer closed than this are not worth it

  void check() {
    // Takes the flag and clears it in one step, so one release is followed by one trim, a second
    // later.
    if (std::exchange(m_released, false)) {
#ifdef __GLIBC__
      malloc_trim(0);
#endif
    }
    const std::size_t open = m_connections();
    // Raising the peak first means it is never below the open count, so the unsigned subtraction
    // on the next line cannot wrap.
    m_peak = std::max(m_peak, open);
    // Both tests must hold: at least 256 closed, and fewer than three quarters of the peak left.
    // From 1000 down to 700 passes (300 closed, 700 < 750); from 4000 down to 3500 does not, since
    // 3500 is not below 3000.
    if (m_peak - open >= kFewest && open < m_peak / 4 * 3) {
      for (asio::io_context* io : m_services) asio::post(*io, [] { SharedBytes::releaseKept(); });
      m_released = true;  // the trim comes at the next check, once the threads have done so
      // Starts a new peak from here; otherwise the same drop would set off a release at every
      // later check.
      m_peak = open;
    }
    m_timer.expires_after(kEvery);
    m_timer.async_wait([this](boost::system::error_code ec) {
      // A cancelled wait comes with an error and does not arm the timer again, which ends the
      // cycle.
      if (!ec) check();
    });
  }

  asio::steady_timer m_timer;
  std::vector<asio::io_context*> m_services;
  std::function<std::size_t()> m_connections;
  std::size_t m_peak = 0;
  bool m_released = false;
};

template <class Service>
void stopService(asio::io_context& io, WsListener& listener, Service& service) {
  // Posted so that the listener and the service are stopped on the thread that runs them. The
  // three references are kept until then, so the objects must outlive the loop's run.
  asio::post(io, [&io, &listener, &service] {
    listener.stop();
    auto deadline = std::make_shared<asio::steady_timer>(io, kShutdownGrace);
    // The handler holds the timer's shared pointer, which keeps the timer alive after this
    // function returns. Whichever comes first, the end of the grace time or the service's own
    // report that it is done, stops the loop; a second stop() changes nothing.
    deadline->async_wait([&io, deadline](boost::system::error_code) { io.stop(); });
    service.shutdown([&io] { io.stop(); });
  });
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here.
// makeUserStore() relies on that: it reads m_settings and sets m_clusterUsers, both declared
// before m_users. makeChatStore() likewise needs m_chatIo and m_clusterChat to exist before
// m_chat. Moving a declaration in the header can break this.
Server::Server(ServerSettings settings)
    : m_settings(withInstance(std::move(settings))),
      m_sendBudget(m_settings.connection.maxTotalQueuedBytes),
      m_users(makeUserStore()),
      m_issuing(m_settings.users.identitiesPerMinute),
      m_shards(std::max(1u, m_settings.roomsThreads), m_settings.rooms.failedJoinsPerMinute),
      m_chat(m_chatIo, m_settings, makeChatStore(), UserAccess{*m_users, m_chatUsers}) {
  if (m_settings.cluster.enabled()) {
    // The name is settled before anything takes a copy of it, so the quick matches and the room
    // stores made further down go by the same one.
    if (m_settings.cluster.nodeId.empty()) m_settings.cluster.nodeId = ClusterRoomStore::madeUpNodeId();
    // cluster: strangers are paired across the realm; each group goes to its seekers' threads here
    m_quickMatches = std::make_unique<ClusterQuickMatches>(
        m_settings.cluster, m_settings.cluster.nodeId,
        [this](std::size_t shard, SessionId session, const wire::rooms::QuickMatchFound& found) {
          // The shard is looked up when a group is found, not when this callback is made, which is
          // why the quick matches can be built before the shards have enrolled. The session and
          // the message are copied into the posted work, as the references end with the call.
          const RoomShards::Shard& target = m_shards.shard(shard);
          asio::post(*target.io, [service = target.service, session, found] {
            service->quickMatchFound(session, found);
          });
        });
    m_shards.quickMatches = m_quickMatches.get();
  }
  for (std::size_t i = 0; i < m_shards.count(); ++i) {
    // Held by pointer so that the io_context and service given out by enrol() keep their addresses
    // while m_rooms grows.
    auto shard = std::make_unique<RoomsShard>();
    shard->service =
        std::make_unique<RoomsService>(shard->io, m_settings, makeRoomStore(shard->io, i),
                                       UserAccess{*m_users, m_roomsUsers, &m_issuing}, &m_shards, i);
    m_shards.enrol(i, shard->io, *shard->service);
    m_rooms.push_back(std::move(shard));
  }
}

// Covers a server that never reached run(), for instance because open() failed. After a full run()
// these calls come a second time, so each stop() has to bear being repeated. The raw pointers are
// still good here, since the members owning the stores are destroyed after this body.
Server::~Server() {
  if (m_quickMatches) m_quickMatches->stop();
  for (ClusterRoomStore* store : m_clusterRooms) store->stop();
  if (m_clusterUsers) m_clusterUsers->stop();
}

// Alone, one thread gets a MemoryRoomStore and several get a ShardRoomStore each. In a cluster the
// store goes to the caller, and m_clusterRooms keeps a plain pointer to it for starting, stopping
// and metrics, so that pointer is good only as long as the rooms service that owns the store.
std::unique_ptr<RoomStore> Server::makeRoomStore(asio::io_context& io, std::size_t shard) {
  if (!m_settings.cluster.enabled()) {
    if (m_shards.count() == 1) return std::make_unique<MemoryRoomStore>();
    return std::make_unique<ShardRoomStore>();
  }
  // cluster: each rooms thread is a node of its own ("name.2"), with its own
  // Redis link, so no link is shared between threads; a thread only ever
  // holds the rooms that hash to it, so a process never redirects to itself.
  if (m_settings.cluster.nodeId.empty()) m_settings.cluster.nodeId = ClusterRoomStore::madeUpNodeId();
  std::string nodeId = m_settings.cluster.nodeId;
  // Numbered from 1: with three threads, node "a" becomes "a.1", "a.2" and "a.3". With a single
  // thread the name stays as given.
  if (m_shards.count() > 1) nodeId += "." + std::to_string(shard + 1);
  auto store =
      std::make_unique<ClusterRoomStore>(io, m_settings.cluster, m_settings.rooms, std::move(nodeId));
  m_clusterRooms.push_back(store.get());
  return store;
}

std::unique_ptr<UserStore> Server::makeUserStore() {
  if (!m_settings.cluster.enabled())
    return std::make_unique<MemoryUserStore>(m_settings.users.keepMatchRecords);
  // cluster: every node checks the same credentials
  auto store = std::make_unique<ClusterUserStore>(m_settings.cluster, m_settings.users.keepMatchRecords);
  // A second, non-owning pointer, kept for stop() and the metrics, which the UserStore type held
  // by m_users does not give access to here.
  m_clusterUsers = store.get();
  return store;
}

std::unique_ptr<ChatStore> Server::makeChatStore() {
  if (!m_settings.cluster.enabled()) return std::make_unique<MemoryChatStore>(m_settings.chat.historyLength);
  // cluster
  auto store =
      std::make_unique<ClusterChatStore>(m_chatIo, m_settings.cluster, m_settings.chat.historyLength);
  m_clusterChat = store.get();
  return store;
}

// Binds in the order rooms, chat, metrics, and stops at the first failure with the reason in
// error. run() uses the listeners without testing them, so it may be called only after this has
// returned true.
bool Server::open(std::string& error) {
  boost::system::error_code ec;
  // Takes literal addresses only; a host name such as "localhost" is refused, as nothing is
  // resolved here.
  asio::ip::address address = asio::ip::make_address(m_settings.bindAddress, ec);
  if (ec) {
    error = fmt::format("--bind {}: not an IP address", m_settings.bindAddress);
    return false;
  }
  std::string why;
  RoomsShard& first = *m_rooms.front();
  first.listener = WsListener::open(first.io, {address, m_settings.roomsPort}, m_settings.connection,
                                    m_sendBudget, *first.service, why);
  for (std::size_t i = 1; i < m_rooms.size() && first.listener && why.empty(); ++i) {
    // The other threads join the first listener instead of opening the configured port themselves,
    // so with port 0 they share the one the system picked.
    m_rooms[i]->listener = WsListener::alongside(m_rooms[i]->io, *first.listener, *m_rooms[i]->service, why);
    // Dropping the first listener ends the loop and sends any thread's failure through the one
    // error path below.
    if (!m_rooms[i]->listener) first.listener.reset();
  }
  if (!first.listener) {
    error = fmt::format("rooms service cannot listen on {}:{}: {}", m_settings.bindAddress,
                        m_settings.roomsPort, why);
    return false;
  }
  m_chatListener = WsListener::open(m_chatIo, {address, m_settings.chatPort}, m_settings.connection,
                                    m_sendBudget, m_chat, why);
  if (!m_chatListener) {
    error = fmt::format("chat service cannot listen on {}:{}: {}", m_settings.bindAddress,
                        m_settings.chatPort, why);
    return false;
  }
  if (m_settings.metricsPort >= 0) {
    m_ops = OpsEndpoint::open(
        m_mainIo, {address, static_cast<std::uint16_t>(m_settings.metricsPort)}, [this] { return metrics(); },
        [this] { return !m_draining; }, why);
    if (!m_ops) {
      error = fmt::format("metrics cannot listen on {}:{}: {}", m_settings.bindAddress,
                          m_settings.metricsPort, why);
      return false;
    }
  }
  if (!m_clusterRooms.empty()) {
    // cluster: what other nodes send clients to; a wildcard bind says nothing reachable
    std::string publicAddress = m_settings.cluster.publicAddress;
    if (publicAddress.empty()) {
      bool wildcard = address.is_unspecified();
      std::string host = wildcard ? "127.0.0.1" : m_settings.bindAddress;
      if (host.find(':') != std::string::npos) host = "[" + host + "]";
      publicAddress = fmt::format("ws://{}:{}", host, roomsPort());
      if (wildcard)
        spdlog::warn("cluster: --public-address not given; other nodes send clients to {}", publicAddress);
    }
    m_publicAddress = publicAddress;  // advertised once run() has checked it
  }
  return true;
}

// Asks the public address over HTTP for its instance id, on a private loop that blocks the caller
// for up to 3 s. The rooms threads must already be running, or this process could not answer
// itself. The handlers may hold the locals by reference because they run only inside run_for().
std::optional<bool> Server::publicAddressIsThisProcess() {
  namespace http = beast::http;
  asio::io_context io{1};
  tcp::resolver resolver(io);
  beast::tcp_stream stream(io);
  http::request<http::empty_body> request(http::verb::get, "/ludo-instance", 11);
  request.set(http::field::host, m_settings.cluster.publicHost);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  bool answered = false;
  // Limits connecting, writing and reading on the stream; the name lookup is not covered by it,
  // only by the 3 s of run_for() below.
  stream.expires_after(std::chrono::seconds(2));
  resolver.async_resolve(m_settings.cluster.publicHost, std::to_string(m_settings.cluster.publicPort),
                         [&](beast::error_code ec, const tcp::resolver::results_type& found) {
                           if (ec) return;
                           stream.async_connect(found, [&](beast::error_code cec, const tcp::endpoint&) {
                             if (cec) return;
                             http::async_write(stream, request, [&](beast::error_code wec, std::size_t) {
                               if (wec) return;
                               http::async_read(stream, buffer, response,
                                                [&](beast::error_code rec, std::size_t) { answered = !rec; });
                             });
                           });
                         });
  io.run_for(std::chrono::seconds(3));
  // Any complete HTTP answer counts as answered, so a 404 from another server gives false, while a
  // failed lookup, a refused connection or a timeout gives nothing. run() treats the two
  // differently.
  if (!answered) return std::nullopt;
  return response.result() == http::status::ok && response.body() == m_settings.connection.instance;
}

// Called from the main loop while the service threads go on counting, so the figures are read one
// after another and need not belong to the same instant.
std::string Server::metrics() const {
  PrometheusText out;
  out.family("ludo_rooms", "gauge", "Rooms held by this process.");
  out.sample("ludo_rooms", {}, static_cast<double>(m_shards.rooms.load()));
  out.family("ludo_room_members", "gauge", "Players in those rooms.");
  out.sample("ludo_room_members", {}, static_cast<double>(m_shards.members.load()));
  out.family("ludo_connections", "gauge", "Open connections, by service.");
  out.sample("ludo_connections", {{"service", "rooms"}}, static_cast<double>(m_shards.connections.load()));
  out.sample("ludo_connections", {{"service", "chat"}}, static_cast<double>(m_chat.openConnections()));

  // Each rooms thread and the chat thread: what its connections did, and how late its loop runs.
  struct Thread {
    std::string service, index;
    // A reference, since the counters are atomics that cannot be copied; they are read when a
    // sample is written, and the services outlive this call.
    const Traffic& traffic;
    double lagMs;
  };
  std::vector<Thread> threads;
  for (std::size_t i = 0; i < m_rooms.size(); ++i)
    threads.push_back(
        {"rooms", std::to_string(i + 1), m_rooms[i]->service->counted(), m_rooms[i]->service->loopLagMs()});
  threads.push_back({"chat", "1", m_chat.counted(), m_chat.loopLagMs()});
  const auto load = [](const std::atomic<std::uint64_t>& n) { return static_cast<double>(n.load()); };
  const auto perThread = [&](const std::string& name, const char* type, const char* help, const auto& get) {
    out.family(name, type, help);
    // Writes the family's heading once and then a sample for every thread, as the text format
    // wants the samples of one metric kept together.
    for (const Thread& t : threads) out.sample(name, {{"service", t.service}, {"thread", t.index}}, get(t));
  };
  perThread("ludo_messages_received_total", "counter", "Messages received from clients.",
            [&](const Thread& t) { return load(t.traffic.messagesIn); });
  perThread("ludo_messages_sent_total", "counter", "Messages (WebSocket frames) sent to clients.",
            [&](const Thread& t) { return load(t.traffic.framesOut); });
  perThread("ludo_connections_turned_away_total", "counter",
            "Connections refused on opening: the service full, at capacity or closing.",
            [&](const Thread& t) { return load(t.traffic.turnedAway); });
  perThread(
      "ludo_loop_lag_seconds", "gauge",
      "How late the thread's event loop runs, over about the last second (0 while it has no connection).",
      [](const Thread& t) { return t.lagMs / 1000.0; });
  out.family("ludo_errors_sent_total", "counter",
             "Error answers sent, by the protocol's error code (23: ServerBusy; see docs/protocol.md).");
  for (const Thread& t : threads)
    for (std::size_t code = 0; code < t.traffic.errorsSent.size(); ++code)
      if (const double n = load(t.traffic.errorsSent[code]); n > 0)
        out.sample("ludo_errors_sent_total",
                   {{"service", t.service}, {"thread", t.index}, {"code", std::to_string(code)}}, n);

  if (!m_clusterRooms.empty()) {
    // cluster
    out.family("ludo_redis_up", "gauge", "1 while the Redis link answers in time, 0 while it does not.");
    for (ClusterRoomStore* store : m_clusterRooms)
      out.sample("ludo_redis_up", {{"link", "rooms"}, {"node", store->nodeId()}},
                 store->redisAnswering() ? 1 : 0);
    if (m_clusterChat)
      out.sample("ludo_redis_up", {{"link", "chat"}}, m_clusterChat->redisAnswering() ? 1 : 0);
    if (m_clusterUsers)
      out.sample("ludo_redis_up", {{"link", "users"}}, m_clusterUsers->redisAnswering() ? 1 : 0);
    if (m_quickMatches)
      out.sample("ludo_redis_up", {{"link", "quick matches"}}, m_quickMatches->redisAnswering() ? 1 : 0);
  }
  out.family("ludo_draining", "gauge", "1 while the process drains before it ends.");
  out.sample("ludo_draining", {}, m_draining ? 1 : 0);
  return out.done();
}

void Server::drain() {
  // Set before anything else, so the callback given to the metrics endpoint turns false at once
  // and a second SIGTERM is no longer taken as a request to drain.
  m_draining = true;
  // Stopping a listener only ends accepting; open connections stay until run() shuts the services
  // down, where the listeners' stop() is called again.
  for (auto& shard : m_rooms)
    asio::post(shard->io, [shard = shard.get()] {
      shard->listener->stop();
      shard->service->drain();
    });
  asio::post(m_chatIo, [this] { m_chatListener->stop(); });
  // cluster: other nodes take the new rooms, under these rooms' names too
  for (ClusterRoomStore* store : m_clusterRooms) store->withdraw();
}

int Server::run() {
  // Signals are caught from here on, before anyone learns the ports.
  asio::io_context& signalsIo = m_mainIo;
  asio::signal_set signals(signalsIo, SIGINT, SIGTERM);
  // SIGTERM with --drain-seconds drains first; SIGINT, or a second signal, shuts down at once.
  asio::steady_timer drainCheck(signalsIo);
  std::chrono::steady_clock::time_point drainUntil;
  // A std::function, because the lambda has to name itself to arrange the next look. It holds
  // run()'s locals by reference, which works because the main loop runs only within run().
  std::function<void()> checkDrain = [&] {
    const std::size_t rooms = m_shards.rooms.load();
    if (rooms == 0 || std::chrono::steady_clock::now() >= drainUntil) {
      spdlog::info("drained: {}; shutting down",
                   rooms == 0 ? "the last room has closed" : fmt::format("{} room(s) still open", rooms));
      return signalsIo.stop();
    }
    drainCheck.expires_after(std::chrono::milliseconds(100));
    drainCheck.async_wait([&](boost::system::error_code ec) {
      if (!ec) checkDrain();
    });
  };
  std::function<void()> awaitSignal = [&] {
    // One wait delivers one signal. It is armed again after a drain begins; without that, a second
    // signal would be caught and have no effect.
    signals.async_wait([&](boost::system::error_code ec, int signal) {
      if (ec) return;
      if (signal == SIGTERM && m_settings.drainSeconds > 0 && !m_draining) {
        spdlog::info("SIGTERM: draining for up to {} s: {} room(s) go on, nothing new is taken",
                     m_settings.drainSeconds, m_shards.rooms.load());
        drain();
        // The deadline must be set before checkDrain() first compares against it. If no room is
        // open, that first look ends the main loop straight away.
        drainUntil = std::chrono::steady_clock::now() + std::chrono::seconds(m_settings.drainSeconds);
        checkDrain();
        return awaitSignal();
      }
      spdlog::info("{}: shutting down", signal == SIGINT ? "SIGINT" : "SIGTERM");
      signalsIo.stop();  // the main thread's other work ends with it
    });
  };
  awaitSignal();

  std::vector<std::thread> roomsThreads;
  for (auto& shard : m_rooms) {
    // Started before its thread, because an io_context's run() returns at once when it finds no
    // work waiting.
    shard->listener->start();
    roomsThreads.emplace_back([&io = shard->io] { io.run(); });
  }
  m_chatListener->start();
  std::thread chatThread([this] { m_chatIo.run(); });

  // cluster: a node advertised at an address that leads elsewhere would send
  // its players round in circles; it is checked before the node joins.
  int status = 0;
  if (!m_clusterRooms.empty()) {
    // Stays true when the address was derived in open(), as only one given by the operator is
    // checked. Below, !ours means that nothing answered, which is just a warning, while !*ours
    // means that another server did, which ends the process with status 2.
    std::optional<bool> ours = true;
    if (!m_settings.cluster.publicAddress.empty()) ours = publicAddressIsThisProcess();
    if (!ours)
      spdlog::warn("cluster: --public-address {} did not answer this node; check that players can reach it",
                   m_publicAddress);
    if (ours && !*ours) {
      spdlog::error("cluster: --public-address {} leads to another server, not this one", m_publicAddress);
      std::fprintf(stderr, "ludo-server: --public-address %s is not this node\n", m_publicAddress.c_str());
      status = 2;
      // The loop is stopped before it has run, so signalsIo.run() below returns at once and the
      // threads already started go through the ordinary shutdown.
      m_mainIo.stop();
    } else {
      for (ClusterRoomStore* store : m_clusterRooms) store->start(m_publicAddress);
      m_quickMatches->start();
    }
  }

  // One line on standard output that scripts and tests read for the ports.
  std::string metricsAt;
  if (m_ops && status == 0) {
    m_ops->start();
    metricsAt = fmt::format(" metrics {}:{}", m_settings.bindAddress, m_ops->port());
  }
  if (status == 0)
    std::printf("ludo-server ready: rooms %s:%u chat %s:%u%s\n", m_settings.bindAddress.c_str(), roomsPort(),
                m_settings.bindAddress.c_str(), chatPort(), metricsAt.c_str());
  // Output to a pipe is held back in a buffer, so a script waiting for the ready line would not
  // see it without this.
  std::fflush(stdout);
  spdlog::info("rooms service on {}:{} ({} thread{}), chat service on {}:{}", m_settings.bindAddress,
               roomsPort(), m_rooms.size(), m_rooms.size() == 1 ? "" : "s", m_settings.bindAddress,
               chatPort());

  std::vector<asio::io_context*> serviceLoops{&m_chatIo};
  for (auto& shard : m_rooms) serviceLoops.push_back(&shard->io);
  MemoryGiver memory(signalsIo, serviceLoops,
                     [this] { return m_shards.connections.load() + m_chat.openConnections(); });
  // Blocks until a signal, a finished drain or the failed address check stops the loop. A signal
  // that came during startup is held until now.
  signalsIo.run();
  if (m_ops) m_ops->stop();

  // All loops are told to stop before the first join, so their grace times run side by side: four
  // rooms threads and the chat take about 1.5 s at worst, not five times that.
  for (auto& shard : m_rooms) stopService(shard->io, *shard->listener, *shard->service);
  stopService(m_chatIo, *m_chatListener, m_chat);
  for (std::thread& thread : roomsThreads) thread.join();
  chatThread.join();
  // The rooms loops have ended by now, so a match found this late can still be posted to one but
  // is no longer run.
  if (m_quickMatches) m_quickMatches->stop();
  if (m_clusterUsers) m_clusterUsers->stop();  // the services' loops still there for its last answers
  for (ClusterRoomStore* store : m_clusterRooms) store->stop();
  spdlog::info("stopped");
  return status;
}

}  // namespace ludo::server
