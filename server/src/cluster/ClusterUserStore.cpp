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
      m_link({settings.redisHost, settings.redisPort, settings.redisPassword}, "users") {
  m_thread = std::thread([this] { m_loop.run(); });
}

ClusterUserStore::~ClusterUserStore() {
  // No stop(): the loop runs out once what was posted is done.
  m_keepRunning.reset();
  m_thread.join();
}

void ClusterUserStore::issue(boost::asio::io_context& answerOn, const std::string& userId,
                             const std::string& digest, Issued done) {
  boost::asio::post(m_loop, [this, &answerOn, userId, digest, done = std::move(done)]() mutable {
    std::optional<RedisReply> reply =
        m_link.run({"SET", userKey(userId), digest, "NX", "PX", kCredentialLifetimeMs});
    const bool kept = reply && reply->kind == RedisReply::Kind::Status;  // nil: the id exists already
    if (kept) confirmed(userId, digest);
    boost::asio::post(answerOn, [done = std::move(done), kept] { done(kept); });
  });
}

void ClusterUserStore::check(boost::asio::io_context& answerOn, const std::string& userId,
                             const std::string& digest, Checked done) {
  boost::asio::post(m_loop, [this, &answerOn, userId, digest, done = std::move(done)]() mutable {
    // Each use keeps the credential for another year.
    auto replies =
        m_link.pipeline({{"GET", userKey(userId)}, {"PEXPIRE", userKey(userId), kCredentialLifetimeMs}});
    Check verdict = Check::Unavailable;
    if (replies && replies->front().kind == RedisReply::Kind::Text)
      verdict = sameDigest(replies->front().text, digest) ? Check::Valid : Check::Wrong;
    else if (replies && replies->front().nil())
      verdict = Check::Wrong;
    if (verdict == Check::Valid) confirmed(userId, digest);
    if (auto seen = m_confirmed.find(userId); verdict == Check::Unavailable && seen != m_confirmed.end())
      verdict = sameDigest(seen->second, digest) ? Check::Valid : Check::Wrong;
    boost::asio::post(answerOn, [done = std::move(done), verdict] { done(verdict); });
  });
}

void ClusterUserStore::confirmed(const std::string& userId, const std::string& digest) {
  if (m_confirmed.size() >= kConfirmedKept) m_confirmed.clear();
  m_confirmed.insert_or_assign(userId, digest);
}

void ClusterUserStore::record(const std::string& userId, const MatchRecord& record) {
  const std::string key = userMatchesKey(userId);
  std::vector<RedisCommand> commands{{"LPUSH", key, packRecord(record)},
                                     {"LTRIM", key, "0", std::to_string(kMatchRecordsKept - 1)},
                                     {"PEXPIRE", key, std::to_string(m_keep.count())}};
  boost::asio::post(m_loop, [this, commands = std::move(commands)] { m_link.pipeline(commands); });
}

void ClusterUserStore::outcome(boost::asio::io_context& answerOn, const std::string& userId,
                               const std::string& matchId, Found done) {
  boost::asio::post(m_loop, [this, &answerOn, userId, matchId, done = std::move(done)]() mutable {
    Lookup found;
    std::optional<RedisReply> list = m_link.run({"LRANGE", userMatchesKey(userId), "0", "-1"});
    found.reached = list.has_value();
    if (list)
      for (const RedisReply& item : list->items)
        if (auto record = unpackRecord(item.text); record && record->matchId == matchId) {
          found.record = std::move(record);
          break;
        }
    boost::asio::post(answerOn, [done = std::move(done), found = std::move(found)] { done(found); });
  });
}

}  // namespace ludo::server
