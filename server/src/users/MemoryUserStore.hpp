#pragma once
// The users of one process, in its memory, for its rooms threads and its chat
// thread together (behind one mutex: a Hello or a match's end at most).

#include <chrono>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "users/UserStore.hpp"

namespace ludo::server {

class MemoryUserStore final : public UserStore {
 public:
  using Clock = std::chrono::steady_clock;
  /// Match records are forgotten `keepRecords` after they were made.
  explicit MemoryUserStore(std::chrono::milliseconds keepRecords);

  void issue(boost::asio::io_context& answerOn, const std::string& userId, const std::string& digest,
             Issued done) override;
  void check(boost::asio::io_context& answerOn, const std::string& userId, const std::string& digest,
             Checked done) override;
  void record(const std::string& userId, const wire::rooms::MatchRecord& record) override;
  void outcome(boost::asio::io_context& answerOn, const std::string& userId, const std::string& matchId,
               Found done) override;

 private:
  struct Kept {
    wire::rooms::MatchRecord record;
    Clock::time_point madeAt;
  };
  void forgetOld(std::deque<Kept>& records, Clock::time_point now) const;

  std::chrono::milliseconds m_keep;
  std::mutex m_mutex;
  std::unordered_map<std::string, std::string> m_digests;
  std::unordered_map<std::string, std::deque<Kept>> m_records;  // newest first
};

}  // namespace ludo::server
