#include "Server.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <cstdio>
#include <thread>

#include "chat/MemoryChatStore.hpp"
#include "cluster/ClusterChatStore.hpp"
#include "cluster/ClusterQuickMatches.hpp"
#include "cluster/ClusterRoomStore.hpp"
#include "cluster/ClusterUserStore.hpp"
#include "rooms/MemoryRoomStore.hpp"
#include "rooms/ShardRoomStore.hpp"
#include "users/MemoryUserStore.hpp"

namespace ludo::server {

namespace {

// How long connections get to say goodbye before the process ends anyway,
// leaving room under the 2 s promised for the rest of the exit.
constexpr auto kShutdownGrace = std::chrono::milliseconds(1500);

template <class Service>
void stopService(asio::io_context& io, WsListener& listener, Service& service) {
  asio::post(io, [&io, &listener, &service] {
    listener.stop();
    auto deadline = std::make_shared<asio::steady_timer>(io, kShutdownGrace);
    deadline->async_wait([&io, deadline](boost::system::error_code) { io.stop(); });
    service.shutdown([&io] { io.stop(); });
  });
}

}  // namespace

Server::Server(ServerSettings settings)
    : m_settings(std::move(settings)),
      m_sendBudget(m_settings.connection.maxTotalQueuedBytes),
      m_users(makeUserStore()),
      m_issuing(m_settings.users.identitiesPerMinute),
      m_shards(std::max(1u, m_settings.roomsThreads), m_settings.rooms.failedJoinsPerMinute),
      m_chat(m_chatIo, m_settings, makeChatStore(), UserAccess{*m_users, m_chatUsers}) {
  if (m_settings.cluster.enabled()) {
    if (m_settings.cluster.nodeId.empty()) m_settings.cluster.nodeId = ClusterRoomStore::madeUpNodeId();
    // cluster: strangers are paired across the realm; each group goes to its seekers' threads here
    m_quickMatches = std::make_unique<ClusterQuickMatches>(
        m_settings.cluster, m_settings.cluster.nodeId,
        [this](std::size_t shard, SessionId session, const wire::rooms::QuickMatchFound& found) {
          const RoomShards::Shard& target = m_shards.shard(shard);
          asio::post(*target.io, [service = target.service, session, found] {
            service->quickMatchFound(session, found);
          });
        });
    m_shards.quickMatches = m_quickMatches.get();
  }
  for (std::size_t i = 0; i < m_shards.count(); ++i) {
    auto shard = std::make_unique<RoomsShard>();
    shard->service =
        std::make_unique<RoomsService>(shard->io, m_settings, makeRoomStore(shard->io, i),
                                       UserAccess{*m_users, m_roomsUsers, &m_issuing}, &m_shards, i);
    m_shards.enrol(i, shard->io, *shard->service);
    m_rooms.push_back(std::move(shard));
  }
}

Server::~Server() {
  if (m_quickMatches) m_quickMatches->stop();
  for (ClusterRoomStore* store : m_clusterRooms) store->stop();
}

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
  return std::make_unique<ClusterUserStore>(m_settings.cluster, m_settings.users.keepMatchRecords);
}

std::unique_ptr<ChatStore> Server::makeChatStore() {
  if (!m_settings.cluster.enabled()) return std::make_unique<MemoryChatStore>(m_settings.chat.historyLength);
  // cluster
  return std::make_unique<ClusterChatStore>(m_chatIo, m_settings.cluster, m_settings.chat.historyLength);
}

bool Server::open(std::string& error) {
  boost::system::error_code ec;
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
    m_rooms[i]->listener = WsListener::alongside(m_rooms[i]->io, *first.listener, *m_rooms[i]->service, why);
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
    for (ClusterRoomStore* store : m_clusterRooms) store->start(publicAddress);
    m_quickMatches->start();
  }
  return true;
}

int Server::run() {
  // Signals are caught from here on, before anyone learns the ports.
  asio::io_context signalsIo{1};
  asio::signal_set signals(signalsIo, SIGINT, SIGTERM);
  signals.async_wait([](boost::system::error_code ec, int signal) {
    if (!ec) spdlog::info("{}: shutting down", signal == SIGINT ? "SIGINT" : "SIGTERM");
  });

  std::vector<std::thread> roomsThreads;
  for (auto& shard : m_rooms) {
    shard->listener->start();
    roomsThreads.emplace_back([&io = shard->io] { io.run(); });
  }
  m_chatListener->start();
  std::thread chatThread([this] { m_chatIo.run(); });

  // One line on standard output that scripts and tests read for the ports.
  std::printf("ludo-server ready: rooms %s:%u chat %s:%u\n", m_settings.bindAddress.c_str(), roomsPort(),
              m_settings.bindAddress.c_str(), chatPort());
  std::fflush(stdout);
  spdlog::info("rooms service on {}:{} ({} thread{}), chat service on {}:{}", m_settings.bindAddress,
               roomsPort(), m_rooms.size(), m_rooms.size() == 1 ? "" : "s", m_settings.bindAddress,
               chatPort());

  signalsIo.run();

  for (auto& shard : m_rooms) stopService(shard->io, *shard->listener, *shard->service);
  stopService(m_chatIo, *m_chatListener, m_chat);
  for (std::thread& thread : roomsThreads) thread.join();
  chatThread.join();
  if (m_quickMatches) m_quickMatches->stop();
  for (ClusterRoomStore* store : m_clusterRooms) store->stop();
  spdlog::info("stopped");
  return 0;
}

}  // namespace ludo::server
