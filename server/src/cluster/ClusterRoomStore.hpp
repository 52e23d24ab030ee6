#pragma once
// Rooms of a node that is one of several serving a realm through Redis.
// Each room lives in this node's memory (its events keep one order); Redis
// holds the directory of room names, each pointing at its node and expiring
// unless that node's heartbeat refreshes it, and each node's visible rooms
// for the lobby lists of every other node.
//
// Threads: nothing here waits on Redis on the service's thread. The store
// has an event loop of its own, on a thread of its own, with one Redis link:
// claims and look-ups of names are posted to it and their answers posted
// back to the service's io_context; the heartbeat, the writes of this node's
// list and the reads of the others' run there on timers, and what changed in
// other nodes' lists is posted back too.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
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
  ClusterRoomStore(asio::io_context& service, const ClusterSettings& settings, const RoomsLimits& limits,
                   std::string nodeId);
  /// A node name for a process given none.
  static std::string madeUpNodeId();
  ~ClusterRoomStore() override;

  /// Starts the store's thread once the rooms port is known (it names the default public address).
  void start(const std::string& publicAddress);
  /// Takes this node's rooms out of the directory and ends the store's thread.
  void stop();
  /// Takes this node out of the directory and the other nodes' lists while its rooms go on here
  /// (a drain): their names are free for other nodes, and it claims no more.
  void withdraw();
  const std::string& nodeId() const { return m_nodeId; }
  /// Whether its Redis link answers, as last seen; any thread may ask.
  bool redisAnswering() const { return m_link.answering(); }

  InsertResult insert(const RoomKey& key, RoomState room) override;
  bool update(const RoomKey& key, const std::function<void(RoomState&)>& change) override;
  std::optional<wire::rooms::RoomListEntry> listing(const RoomKey& key) const override;
  std::optional<wire::rooms::RoomListEntry> listingIn(const LobbyKey& lobby,
                                                      const std::string& name) const override;
  std::vector<wire::rooms::RoomListEntry> listLobby(const LobbyKey& lobby, std::size_t limit) const override;
  std::size_t roomCount() const override { return m_local.roomCount(); }
  const RoomState* held(const RoomKey& key) const override { return m_local.held(key); }
  bool hasDirectory() const override { return true; }
  void claim(const RoomKey& key, std::function<void(NameClaim)> done) override;
  void locate(const RoomKey& key, std::function<void(RoomLocation)> done) override;
  void abandon(const RoomKey& key) override;
  void watchListings(ListingWatcher watcher) override { m_watcher = std::move(watcher); }

 private:
  // What this node tells the others about one of its rooms.
  struct Published {
    std::string lobby;
    std::optional<wire::rooms::RoomListEntry> entry;  // nothing when not listed (invisible)
    bool operator==(const Published&) const = default;
  };
  struct RemoteChange {
    std::string node;
    RoomKey key;
    std::string lobby;
    std::optional<wire::rooms::RoomListEntry> entry;  // nothing: gone from that lobby's list
  };
  using NodeRooms = std::map<std::string, RemoteChange>;  // by packed room field

  void publish(const RoomKey& key, std::optional<Published> now);
  void wakeWriter();
  void applyRemote(const std::vector<RemoteChange>& changes);

  // The store's thread.
  void beat();
  void beatAfter(RedisLink::Millis pause);
  void writeChanges();
  void gather();
  void gatherAfter(RedisLink::Millis pause);
  void probeNodes(std::vector<std::string> others);
  void readLists(std::vector<std::string> toRead, std::vector<RemoteChange> changes);
  void gathered(std::vector<RemoteChange> changes);
  void leave();
  void forget(std::function<void()> then);
  bool pointsHere(const std::string& address);

  asio::io_context& m_service;
  const ClusterSettings& m_settings;
  const RoomsLimits& m_limits;
  std::string m_nodeId;
  std::string m_address;
  MemoryRoomStore m_local;
  ListingWatcher m_watcher;

  // Service thread only.
  std::unordered_map<RoomKey, Published, RoomKeyHash> m_lastPublished;
  // Other nodes' visible rooms by lobby and name, each as every node that lists
  // it says (two may, for a moment, when a name has just been taken again).
  std::map<LobbyKey, std::map<std::string, std::map<std::string, wire::rooms::RoomListEntry>>> m_remote;

  // Shared with the store's thread, under m_mutex.
  std::mutex m_mutex;
  std::map<RoomKey, Published> m_owned;
  std::set<RoomKey> m_dirty;
  std::set<RoomKey> m_released;
  bool m_stopping = false;
  std::atomic<bool> m_writeWanted{false};

  // The store's thread only, from here on: its loop, link and timers, the
  // state of the work on them, and the other nodes' rooms as last read.
  asio::io_context m_loop{1};
  asio::executor_work_guard<asio::io_context::executor_type> m_keepRunning;
  RedisLink m_link;
  asio::steady_timer m_beatTimer;
  asio::steady_timer m_gatherTimer;
  bool m_healthy = false;  // the last heartbeat was answered
  bool m_beating = false;
  bool m_writing = false;
  bool m_gathering = false;
  bool m_withdrawn = false;
  bool m_misdirected = false;  // said so in the log
  std::map<std::string, std::string> m_nodeVersions;
  std::map<std::string, NodeRooms> m_nodeRooms;
  std::thread m_thread;
};

}  // namespace ludo::server
