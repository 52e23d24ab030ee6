#pragma once
// The rooms service spread over threads. Each shard is one thread with its
// own event loop and its own RoomsService, and holds the rooms and lobbies
// whose keys hash to it, so that everything in one room happens on one
// thread, in one order, without locks. A connection is accepted on any shard
// and moves to the shard of the room or lobby it enters; what the shards
// share is only counted here.

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

#include "rooms/FailedJoins.hpp"
#include "rooms/QuickMatchQueues.hpp"
#include "rooms/RoomState.hpp"

namespace ludo::server {

class RoomsService;

class RoomShards {
 public:
  struct Shard {
    boost::asio::io_context* io = nullptr;
    RoomsService* service = nullptr;
  };

  RoomShards(std::size_t count, std::uint32_t failedJoinsPerMinute)
      : failedJoins(failedJoinsPerMinute), m_shards(count) {}

  /// Enrols shard `index` once its loop and service exist.
  void enrol(std::size_t index, boost::asio::io_context& io, RoomsService& service) {
    m_shards[index] = {&io, &service};
  }
  std::size_t count() const { return m_shards.size(); }
  const Shard& shard(std::size_t index) const { return m_shards[index]; }

  /// The shard that holds a room.
  std::size_t shardOf(const RoomKey& key) const { return RoomKeyHash()(key) % m_shards.size(); }
  /// The shard that keeps a lobby's members and its room list.
  std::size_t shardOf(const LobbyKey& key) const {
    return RoomKeyHash()(RoomKey{key.realm, key.name}) * 7 % m_shards.size();
  }

  std::atomic<std::size_t> rooms{0};          // on every shard, for --max-rooms (kept by the services)
  std::atomic<std::size_t> connections{0};    // on every shard, for --max-connections
  std::atomic<std::size_t> members{0};        // players in the rooms of every shard, for the metrics
  QuickMatchPairing* quickMatches = nullptr;  // cluster: the realm's pairing; none: the shards pair
  FailedJoins failedJoins;                    // per client address, whatever shard its connections are on

 private:
  std::vector<Shard> m_shards;
};

}  // namespace ludo::server
