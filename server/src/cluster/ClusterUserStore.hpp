#pragma once
// The users of a cluster, in Redis, so that every node checks the same
// credential and tells a player who comes back through any node how its
// match ended. A user id's key holds its token's SHA-256 digest (never the
// token), kept a year after its last use; its list holds its last match
// records, each list kept as long as --match-record-hours after its latest.
//
// Threads: the store has an event loop of its own, on a thread of its own,
// with its own asynchronous Redis link; the services' threads only post
// requests to it and hear the answers posted back to their loops, so none of
// them waits on Redis. One link, in order: a match's record is written before
// any later question about it is read. While Redis does not answer, no new identity is
// issued, and a credential is taken only if this node has seen it confirmed.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <thread>
#include <unordered_map>

#include "Settings.hpp"
#include "cluster/RedisLink.hpp"
#include "users/UserStore.hpp"

namespace ludo::server {

class ClusterUserStore final : public UserStore {
 public:
  ClusterUserStore(const ClusterSettings& settings, std::chrono::milliseconds keepRecords);
  ~ClusterUserStore() override;
  /// Writes what is still waiting (a cancelled match's records at shutdown), then ends its
  /// thread; called once the services' loops have stopped, while they still exist.
  void stop();

  void issue(boost::asio::io_context& answerOn, const std::string& userId, const std::string& digest,
             Issued done) override;
  void check(boost::asio::io_context& answerOn, const std::string& userId, const std::string& digest,
             Checked done) override;
  void record(const std::string& userId, const wire::rooms::MatchRecord& record) override;
  void outcome(boost::asio::io_context& answerOn, const std::string& userId, const std::string& matchId,
               Found done) override;
  /// Whether its Redis link answers, as last seen; any thread may ask.
  bool redisAnswering() const { return m_link.answering(); }

 private:
  // Sends the commands on the store's thread; `then` hears the answers there.
  void ask(std::vector<RedisCommand> commands, RedisLink::Done then);
  void confirmed(const std::string& userId, const std::string& digest);

  std::chrono::milliseconds m_keep;
  boost::asio::io_context m_loop{1};
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_keepRunning;
  RedisLink m_link;  // the store's thread only
  // The store's thread only: digests Redis confirmed here, so a player coming back while Redis
  // does not answer is still let in (forgotten all at once past a bound).
  std::unordered_map<std::string, std::string> m_confirmed;
  std::thread m_thread;
};

}  // namespace ludo::server
