/*
 * Keeps users' credentials and match records in Redis for threads that must not block on it. ask()
 * posts commands to the store's own loop, where one RedisLink sends them in order; an answer
 * handler runs on that thread, works out the result and posts it to the caller's io_context. The
 * map of confirmed digests is touched only in those handlers, so it has no lock. Each io_context
 * given as answerOn must outlive the requests made with it.
 */
#include "cluster/ClusterUserStore.hpp"

#include <boost/asio/post.hpp>

#include "cluster/ClusterKeys.hpp"
#include "users/Credential.hpp"

namespace ludo::server {

using namespace cluster;
using wire::rooms::MatchRecord;

namespace {

// A credential not used for a year is forgotten; its device is issued a new one.
const std::string kCredentialLifetimeMs = std::to_string(365LL * 24 * 60 * 60 * 1000);
constexpr std::size_t kConfirmedKept = 100000;

// The order of the fields is the stored format: unpackRecord() must read them in this order, and
// so must any node sharing the lists.
std::string packRecord(const MatchRecord& r) {
  return Packer()
      .text(r.matchId)
      .text(r.room)
      .number(r.cancelled ? 1 : 0)
      .number(r.seat)
      .number(r.place)
      .number(r.seats)
      .done();
}

std::optional<MatchRecord> unpackRecord(std::string_view packed) {
  Unpacker in(packed);
  auto matchId = in.text();
  auto room = in.text();
  auto cancelled = in.number();
  auto seat = in.number();
  auto place = in.number();
  auto seats = in.number();
  // A missing field, or a seat, place or count above 4, refuses the whole record. The range is
  // checked before the casts below, which would turn 260 into 4.
  if (!matchId || !room || !cancelled || !seat || !place || !seats || *seat > 4 || *place > 4 || *seats > 4)
    return std::nullopt;
  return MatchRecord{*matchId,
                     *room,
                     *cancelled != 0,
                     static_cast<std::uint8_t>(*seat),
                     static_cast<std::uint8_t>(*place),
                     static_cast<std::uint8_t>(*seats)};
}

}  // namespace

ClusterUserStore::ClusterUserStore(const ClusterSettings& settings, std::chrono::milliseconds keepRecords)
    : m_keep(keepRecords),
      m_keepRunning(m_loop.get_executor()),
      m_link(m_loop, RedisEndpoint::of(settings), "users") {
  // connected before the first Hello needs it
  boost::asio::post(m_loop, [this] { m_link.run({{"PING"}}, nullptr); });
  m_thread = std::thread([this] { m_loop.run(); });
}

ClusterUserStore::~ClusterUserStore() { stop(); }

void ClusterUserStore::stop() {
  if (!m_thread.joinable()) return;
  // The records asked for so far go first, on the one link; the loop ends once they are
  // answered (or given up on).
  boost::asio::post(m_loop, [this] {
    m_link.run({{"PING"}}, [this](RedisLink::Answers) {
      m_link.close();
      m_loop.stop();
    });
  });
  m_keepRunning.reset();
  m_thread.join();
}

void ClusterUserStore::ask(std::vector<RedisCommand> commands, RedisLink::Done then) {
  boost::asio::post(m_loop, [this, commands = std::move(commands), then = std::move(then)]() mutable {
    m_link.run(std::move(commands), std::move(then));
  });
}

void ClusterUserStore::issue(boost::asio::io_context& answerOn, const std::string& userId,
                             const std::string& digest, Issued done) {
  // NX refuses a taken id in the same step that stores a free one, so two nodes cannot both issue
  // it. done(false) also covers an error or no answer.
  ask({{"SET", userKey(userId), digest, "NX", "PX", kCredentialLifetimeMs}},
      [this, &answerOn, userId, digest, done = std::move(done)](RedisLink::Answers answers) {
        // nil: the id exists already
        const bool kept = answers && answers->front().kind == RedisReply::Kind::Status;
        if (kept) confirmed(userId, digest);
        boost::asio::post(answerOn, [done, kept] { done(kept); });
      });
}

void ClusterUserStore::check(boost::asio::io_context& answerOn, const std::string& userId,
                             const std::string& digest, Checked done) {
  // Each use keeps the credential for another year.
  ask({{"GET", userKey(userId)}, {"PEXPIRE", userKey(userId), kCredentialLifetimeMs}},
      [this, &answerOn, userId, digest, done = std::move(done)](RedisLink::Answers answers) {
        // Stays so on an error reply or no answer, and only then is m_confirmed consulted below. A
        // nil is a real answer: it gives Wrong even if this node confirmed the digest earlier.
        Check verdict = Check::Unavailable;
        if (answers && answers->front().kind == RedisReply::Kind::Text)
          verdict = sameDigest(answers->front().text, digest) ? Check::Valid : Check::Wrong;
        else if (answers && answers->front().nil())
          verdict = Check::Wrong;
        if (verdict == Check::Valid) confirmed(userId, digest);
        if (auto seen = m_confirmed.find(userId); verdict == Check::Unavailable && seen != m_confirmed.end())
          verdict = sameDigest(seen->second, digest) ? Check::Valid : Check::Wrong;
        boost::asio::post(answerOn, [done, verdict] { done(verdict); });
      });
}

// At 100000 entries the map is emptied before the new one goes in. Users forgotten this way need
// Redis to confirm them once more before an outage can let them in.
void ClusterUserStore::confirmed(const std::string& userId, const std::string& digest) {
  if (m_confirmed.size() >= kConfirmedKept) m_confirmed.clear();
  m_confirmed.insert_or_assign(userId, digest);
}

void ClusterUserStore::record(const std::string& userId, const MatchRecord& record) {
  const std::string key = userMatchesKey(userId);
  // New records go in at the head, so LTRIM cuts off the oldest. PEXPIRE follows the push because
  // it does nothing to a key that does not exist.
  ask({{"LPUSH", key, packRecord(record)},
       {"LTRIM", key, "0", std::to_string(kMatchRecordsKept - 1)},
       {"PEXPIRE", key, std::to_string(m_keep.count())}},
      nullptr);
}

void ClusterUserStore::outcome(boost::asio::io_context& answerOn, const std::string& userId,
                               const std::string& matchId, Found done) {
  ask({{"LRANGE", userMatchesKey(userId), "0", "-1"}},
      [&answerOn, matchId, done = std::move(done)](RedisLink::Answers answers) {
        Lookup found;
        // LRANGE gives an empty list for a user without records, so reached is then true with no
        // record, unlike when Redis fails to answer.
        found.reached = answers && answers->front().kind != RedisReply::Kind::Error;
        if (found.reached)
          for (const RedisReply& item : answers->front().items)
            if (auto record = unpackRecord(item.text); record && record->matchId == matchId) {
              found.record = std::move(record);
              break;
            }
        boost::asio::post(answerOn, [done, found = std::move(found)] { done(found); });
      });
}

}  // namespace ludo::server
