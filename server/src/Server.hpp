#pragma once
// Both services in one process, each on its own port: the rooms service on
// --threads threads (its shards, accepting on one port), the chat service on
// one. SIGINT or SIGTERM closes every connection and ends the process.

#include <boost/asio/io_context.hpp>

#include <memory>
#include <string>
#include <vector>

#include "Settings.hpp"
#include "chat/ChatService.hpp"
#include "net/WsListener.hpp"
#include "rooms/RoomShards.hpp"
#include "rooms/RoomsService.hpp"
#include "users/ConnectedUsers.hpp"
#include "users/IssueLimiter.hpp"
#include "users/UserStore.hpp"

namespace ludo::server {

class ClusterQuickMatches;
class ClusterRoomStore;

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
  std::unique_ptr<ChatStore> makeChatStore();
  std::unique_ptr<UserStore> makeUserStore();

 private:
  ServerSettings m_settings;
  SendBudget m_sendBudget;
  // Who is who, for both services; it outlives them (a cluster's records are written at shutdown).
  std::unique_ptr<UserStore> m_users;
  ConnectedUsers m_roomsUsers;
  ConnectedUsers m_chatUsers;
  IssueLimiter m_issuing;
  asio::io_context m_chatIo{1};
  std::vector<ClusterRoomStore*> m_clusterRooms;  // cluster: one per rooms thread when joined to other nodes
  RoomShards m_shards;
  std::unique_ptr<ClusterQuickMatches>
      m_quickMatches;  // cluster: the realm's quick matches, for every thread
  std::vector<std::unique_ptr<RoomsShard>> m_rooms;
  ChatService m_chat;
  std::unique_ptr<WsListener> m_chatListener;
};

}  // namespace ludo::server
