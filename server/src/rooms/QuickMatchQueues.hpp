#pragma once
// Players waiting for a quick match with strangers: one queue for each realm,
// stake and size, paired first come, first served. Plain data kept by one
// thread (the rooms service routes each queue to the thread its key hashes
// to); on a cluster the realm's players are paired in Redis instead, by a
// QuickMatchPairing (src/cluster/ClusterQuickMatches).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/WsSession.hpp"

namespace ludo::server {

struct QuickMatchKey {
  std::string realm;
  std::uint32_t stake = 0;
  std::uint8_t players = 0;
  bool operator==(const QuickMatchKey&) const = default;
};

struct QuickMatchKeyHash {
  std::size_t operator()(const QuickMatchKey& key) const {
    return std::hash<std::string>()(key.realm) * 31 + key.stake * 7 + key.players;
  }
};

// One connection waiting, and where to find it again.
struct Seeker {
  SessionId session = 0;
  std::size_t shard = 0;  // the rooms thread holding the connection
  std::string userId;
  bool operator==(const Seeker&) const = default;
};

// cluster: pairs a realm's seekers across its nodes. Called from any rooms thread; each group
// found is told to the rooms thread of each of its seekers on this node.
class QuickMatchPairing {
 public:
  virtual ~QuickMatchPairing() = default;
  virtual void seek(const QuickMatchKey& key, const Seeker& seeker) = 0;
  virtual void stopSeeking(const QuickMatchKey& key, const Seeker& seeker) = 0;
};

class QuickMatchQueues {
 public:
  /// Puts `seeker` last in its queue and returns the group it completes, if it does: the first
  /// `key.players` seekers of distinct user ids, in the order they came, taken out of the queue.
  std::optional<std::vector<Seeker>> enter(const QuickMatchKey& key, Seeker seeker);
  /// Takes a connection out of its queue; false when it waited in none.
  bool leave(const QuickMatchKey& key, SessionId session);
  std::size_t waiting(const QuickMatchKey& key) const;

 private:
  std::unordered_map<QuickMatchKey, std::deque<Seeker>, QuickMatchKeyHash> m_queues;
};

}  // namespace ludo::server
