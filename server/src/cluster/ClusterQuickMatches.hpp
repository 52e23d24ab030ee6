#pragma once
// Quick matches paired across every node of a realm, through Redis: one
// queue per realm, stake and size (a Redis list, first come, first served),
// and one inbox per node, where the group each seeker belongs to is left for
// its node to collect.
//
// Threads: the rooms threads only post seekers to this object's own event
// loop, on a thread of its own, where every Redis call goes over one
// asynchronous link, so no rooms thread ever waits on Redis; each group found
// is posted to the rooms thread of each of its seekers on this node. A seeker
// that could not be queued (Redis away) is queued again at the next
// heartbeat; a node whose heartbeat stops has its seekers dropped from the
// queues by the next node that looks.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <functional>
#include <map>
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
  /// Whether its Redis link answers, as last seen; any thread may ask.
  bool redisAnswering() const { return m_link.answering(); }

  void seek(const QuickMatchKey& key, const Seeker& seeker) override;
  void stopSeeking(const QuickMatchKey& key, const Seeker& seeker) override;

 private:
  struct Waiting {
    QuickMatchKey key;
    std::string entry;    // as the queue holds it
    bool queued = false;  // in Redis's queue (else to be put there)
  };

  // The thread's work.
  void beat();
  void enqueue(SessionId session);
  void dequeue(const Waiting& waiting);
  void collect();
  void collectLater();
  void leave();
  std::string madeUpRoom();

  const ClusterSettings& m_settings;
  std::string m_nodeId;
  Deliver m_deliver;

  // The thread's own.
  boost::asio::io_context m_loop{1};
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_keepRunning;
  RedisLink m_link;
  boost::asio::steady_timer m_beatTimer;
  boost::asio::steady_timer m_collectTimer;
  bool m_collecting = false;  // a look at the inbox is under way or due
  bool m_stopping = false;
  std::map<SessionId, Waiting> m_waiting;  // this node's seekers
  std::mt19937_64 m_random;
  std::thread m_thread;
};

}  // namespace ludo::server
