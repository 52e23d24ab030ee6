#pragma once
// Quick matches paired across every node of a realm, through Redis: one
// queue per realm, stake and size (a Redis list, first come, first served),
// and one inbox per node, where the group each seeker belongs to is left for
// its node to collect.
//
// Threads: the rooms threads only hand seekers over (under a mutex); every
// Redis call is made on this object's own thread, which never holds a rooms
// thread up, and each group found is posted to the rooms thread of each of
// its seekers on this node. A seeker that could not be queued (Redis away)
// is queued again at the next heartbeat; a node whose heartbeat stops has
// its seekers dropped from the queues by the next node that looks.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "Settings.hpp"
#include "cluster/RedisLink.hpp"
#include "ludo/wire/Messages.hpp"
#include "rooms/QuickMatchQueues.hpp"

namespace ludo::server {

class ClusterQuickMatches final : public QuickMatchPairing {
 public:
  /// Hands a group found to the rooms thread `shard`, for its seeker `session` there.
  using Deliver =
      std::function<void(std::size_t shard, SessionId session, const wire::rooms::QuickMatchFound&)>;

  ClusterQuickMatches(const ClusterSettings& settings, std::string nodeId, Deliver deliver);
  ~ClusterQuickMatches() override;
  ClusterQuickMatches(const ClusterQuickMatches&) = delete;
  ClusterQuickMatches& operator=(const ClusterQuickMatches&) = delete;

  void start();
  /// Takes this node's seekers out of the queues and ends the thread.
  void stop();

  void seek(const QuickMatchKey& key, const Seeker& seeker) override;
  void stopSeeking(const QuickMatchKey& key, const Seeker& seeker) override;

 private:
  struct Waiting {
    QuickMatchKey key;
    std::string entry;    // as the queue holds it
    bool queued = false;  // in Redis's queue (else to be put there)
  };
  using Clock = std::chrono::steady_clock;

  void run();
  // The thread's work.
  void beat();
  void enqueue(SessionId session, Waiting& waiting);
  void dequeue(const Waiting& waiting);
  void collect();
  std::string madeUpRoom();

  const ClusterSettings& m_settings;
  std::string m_nodeId;
  Deliver m_deliver;

  // Shared with the rooms threads, under m_mutex.
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_work;
  bool m_stopping = false;

  // The thread's own.
  RedisLink m_link;
  std::map<SessionId, Waiting> m_waiting;  // this node's seekers
  std::mt19937_64 m_random;
  Clock::time_point m_nextBeat{};
  std::thread m_thread;
};

}  // namespace ludo::server
