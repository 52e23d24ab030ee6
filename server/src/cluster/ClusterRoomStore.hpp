#pragma once
// Rooms of a node that is one of several serving a realm through Redis.
// Each room lives in this node's memory (its events keep one order); Redis
// holds the directory of room names, each pointing at its node and expiring
// unless that node's heartbeat refreshes it, and each node's visible rooms
// for the lobby lists of every other node.
//
// Threads: the service's thread claims and looks up names with its own
// link (quick calls; refused at once while Redis is down). A thread of the
// store's own does the heartbeat, writes this node's list and gathers the
// others', posting what changed back to the service's io_context, so the
// service's thread never waits on the slow work.

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include "Settings.hpp"
#include "cluster/RedisLink.hpp"
#include "net/WsSession.hpp"
#include "rooms/MemoryRoomStore.hpp"

namespace ludo::server {

class ClusterRoomStore final : public RoomStore {
 public:
  // `nodeId`: this store's name in the cluster; each rooms thread of a process is a node of its own.
  ClusterRoomStore(asio::io_context& io, const ClusterSettings& settings, const RoomsLimits& limits,
                   std::string nodeId);
  /// A node name for a process given none.
  static std::string madeUpNodeId();
  ~ClusterRoomStore() override;

  /// Starts the heartbeat once the rooms port is known (it names the default public address).
  void start(const std::string& publicAddress);
  void stop();
  const std::string& nodeId() const { return m_nodeId; }

  InsertResult insert(const RoomKey& key, RoomState room) override;
  bool update(const RoomKey& key, const std::function<void(RoomState&)>& change) override;
  std::optional<wire::rooms::RoomListEntry> listing(const RoomKey& key) const override;
  std::vector<wire::rooms::RoomListEntry> listLobby(const LobbyKey& lobby, std::size_t limit) const override;
  std::size_t roomCount() const override { return m_local.roomCount(); }
  RoomLocation locate(const RoomKey& key) override;
  void watchListings(ListingWatcher watcher) override { m_watcher = std::move(watcher); }

 private:
  // What this node tells the others about one of its rooms.
  struct Published {
    std::string lobby;
    std::optional<wire::rooms::RoomListEntry> entry;  // nothing when not listed (invisible)
    bool operator==(const Published&) const = default;
  };
  struct RemoteRoom {
    std::string lobby;
    wire::rooms::RoomListEntry entry;
  };
  struct RemoteChange {
    RoomKey key;
    std::string lobby;
    std::optional<wire::rooms::RoomListEntry> entry;  // nothing: gone from the lists
  };

  void publish(const RoomKey& key, std::optional<Published> now);
  void run();
  bool heartbeat(RedisLink& link);
  bool writeChanges(RedisLink& link);
  void gather(RedisLink& link);
  void applyRemote(const std::vector<RemoteChange>& changes);

  asio::io_context& m_io;
  const ClusterSettings& m_settings;
  const RoomsLimits& m_limits;
  std::string m_nodeId;
  std::string m_address;
  MemoryRoomStore m_local;
  ListingWatcher m_watcher;

  // Service thread only.
  RedisLink m_link;
  std::unordered_map<RoomKey, Published, RoomKeyHash> m_lastPublished;
  std::map<LobbyKey, std::map<std::string, wire::rooms::RoomListEntry>> m_remote;
  std::map<RoomKey, std::string> m_remoteLobby;

  // Shared with the store's thread, under m_mutex.
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::map<RoomKey, Published> m_owned;
  std::set<RoomKey> m_dirty;
  std::set<RoomKey> m_released;
  bool m_stopping = false;

  std::atomic<bool> m_healthy{false};
  std::thread m_thread;

  // The store's thread only: the other nodes' rooms as last read.
  std::map<std::string, std::string> m_nodeVersions;
  std::map<std::string, std::map<std::string, RemoteChange>> m_nodeRooms;
};

}  // namespace ludo::server
