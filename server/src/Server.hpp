#pragma once
// Both services in one process, each on its own port: the rooms service on
// --threads threads (its shards, accepting on one port), the chat service on
// one. SIGINT or SIGTERM closes every connection and ends the process;
// with --drain-seconds, SIGTERM first lets the rooms running end.

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Settings.hpp"
#include "chat/ChatService.hpp"
#include "net/WsListener.hpp"
#include "ops/OpsEndpoint.hpp"
#include "rooms/RoomShards.hpp"
#include "rooms/RoomsService.hpp"
#include "users/ConnectedUsers.hpp"
#include "users/IssueLimiter.hpp"
#include "users/UserStore.hpp"

namespace ludo::server {

class ClusterChatStore;
class ClusterQuickMatches;
class ClusterRoomStore;
class ClusterUserStore;

class Server {
 public:
  explicit Server(ServerSettings settings);
  ~Server();

  // Binds both ports; on failure says why in `error`.
  bool open(std::string& error);
  std::uint16_t roomsPort() const { return m_rooms.front()->listener->port(); }
  std::uint16_t chatPort() const { return m_chatListener->port(); }

  // Serves until SIGINT or SIGTERM, then shuts down; returns the exit code.
  int run();

 private:
  // One thread of the rooms service.
  struct RoomsShard {
    asio::io_context io{1};
    std::unique_ptr<RoomsService> service;
    std::unique_ptr<WsListener> listener;
  };

  std::unique_ptr<RoomStore> makeRoomStore(asio::io_context& io, std::size_t shard);
  // SIGTERM with --drain-seconds: no new connections or rooms, the node out of the directory.
  void drain();
  // The text of GET /metrics.
  std::string metrics() const;
  // cluster: whether what answers at --public-address is this process; nothing when nothing does.
  std::optional<bool> publicAddressIsThisProcess();
  std::unique_ptr<ChatStore> makeChatStore();
  std::unique_ptr<UserStore> makeUserStore();

 private:
  ServerSettings m_settings;
  SendBudget m_sendBudget;
  asio::io_context m_mainIo{1};                // signals, the metrics endpoint, memory upkeep
  ClusterUserStore* m_clusterUsers = nullptr;  // cluster: m_users (set as it is made, after this)
  // Who is who, for both services; it outlives them (a cluster's records are written at shutdown).
  std::unique_ptr<UserStore> m_users;
  ConnectedUsers m_roomsUsers;
  ConnectedUsers m_chatUsers;
  IssueLimiter m_issuing;
  asio::io_context m_chatIo{1};
  std::vector<ClusterRoomStore*> m_clusterRooms;  // cluster: one per rooms thread when joined to other nodes
  ClusterChatStore* m_clusterChat = nullptr;      // cluster
  std::string m_publicAddress;                    // cluster: where other nodes send players to this one
  RoomShards m_shards;
  std::unique_ptr<ClusterQuickMatches>
      m_quickMatches;  // cluster: the realm's quick matches, for every thread
  std::vector<std::unique_ptr<RoomsShard>> m_rooms;
  ChatService m_chat;
  std::unique_ptr<WsListener> m_chatListener;
  std::unique_ptr<OpsEndpoint> m_ops;
  std::atomic<bool> m_draining{false};
};

}  // namespace ludo::server
