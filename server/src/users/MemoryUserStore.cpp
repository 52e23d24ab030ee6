/*
 * Keeps digests and match records in two maps under one mutex. Answers are posted after the lock
 * is released, so a callback runs on the caller's chosen loop and may call the store again without
 * deadlock.
 */
#include "users/MemoryUserStore.hpp"

#include <boost/asio/post.hpp>

#include "users/Credential.hpp"

namespace ludo::server {

MemoryUserStore::MemoryUserStore(std::chrono::milliseconds keepRecords) : m_keep(keepRecords) {}

void MemoryUserStore::issue(boost::asio::io_context& answerOn, const std::string& userId,
                            const std::string& digest, Issued done) {
  {
    std::lock_guard lock(m_mutex);
    m_digests.insert_or_assign(userId, digest);
  }
  boost::asio::post(answerOn, [done = std::move(done)] { done(true); });
}

void MemoryUserStore::check(boost::asio::io_context& answerOn, const std::string& userId,
                            const std::string& digest, Checked done) {
  // Stays Wrong for an unknown id and for a digest that differs, so the caller cannot tell which
  // it was.
  Check verdict = Check::Wrong;
  {
    std::lock_guard lock(m_mutex);
    auto it = m_digests.find(userId);
    if (it != m_digests.end() && sameDigest(it->second, digest)) verdict = Check::Valid;
  }
  boost::asio::post(answerOn, [done = std::move(done), verdict] { done(verdict); });
}

// The caller must hold m_mutex. Records are newest first, so trimming from the back stops at the
// first one worth keeping; a ninth record pushes out the oldest.
void MemoryUserStore::forgetOld(std::deque<Kept>& records, Clock::time_point now) const {
  while (!records.empty() && (records.size() > kMatchRecordsKept || now - records.back().madeAt > m_keep))
    records.pop_back();
}

void MemoryUserStore::record(const std::string& userId, const wire::rooms::MatchRecord& record) {
  const Clock::time_point now = Clock::now();
  std::lock_guard lock(m_mutex);
  std::deque<Kept>& records = m_records[userId];
  records.push_front(Kept{record, now});
  forgetOld(records, now);
}

void MemoryUserStore::outcome(boost::asio::io_context& answerOn, const std::string& userId,
                              const std::string& matchId, Found done) {
  std::optional<wire::rooms::MatchRecord> found;
  {
    std::lock_guard lock(m_mutex);
    auto it = m_records.find(userId);
    if (it != m_records.end()) {
      // Age is checked here too, since a user with no new matches gets no trimming from record().
      forgetOld(it->second, Clock::now());
      for (const Kept& kept : it->second)
        if (kept.record.matchId == matchId) {
          // Copied, because the kept record may be dropped once the lock is released.
          found = kept.record;
          break;
        }
      if (it->second.empty()) m_records.erase(it);
    }
  }
  boost::asio::post(answerOn, [done = std::move(done), found = std::move(found)] {
    // Memory can always be reached, so an empty record here means that the match is not kept.
    done(Lookup{true, found});
  });
}

}  // namespace ludo::server
