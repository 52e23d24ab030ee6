#include "cluster/ClusterQuickMatches.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <boost/asio/post.hpp>

#include "cluster/ClusterKeys.hpp"

namespace ludo::server {

using cluster::Packer;
using cluster::Unpacker;

namespace {

// How often this node's inbox is looked at while it has seekers.
constexpr auto kCollectEvery = std::chrono::milliseconds(100);

std::string queueKey(const QuickMatchKey& key) {
  return "ludo:quick:" + Packer().text(key.realm).number(key.stake).number(key.players).done();
}
const std::string kInboxPrefix = "ludo:quick-inbox:";
const std::string kAlivePrefix = "ludo:quick-node:";

// A seeker joins its queue's end (once: an entry put there by an earlier try whose answer came
// too late is taken out first); when that makes a group (the first players of distinct user ids
// whose nodes are alive), the group leaves the queue and each member's entry, with the room and
// the users, goes to its node's inbox. A dead node's entries are dropped on the way.
// KEYS[1] the queue; ARGV: the entry, the players, a room name for the group, the prefixes of the
// nodes' heartbeats and inboxes, an inbox's time to live (ms).
const char* kSeek = R"lua(
local function field(s, at)
  local colon = string.find(s, ':', at, true)
  local length = tonumber(string.sub(s, at, colon - 1))
  return string.sub(s, colon + 1, colon + length), colon + length + 1
end
redis.call('LREM', KEYS[1], 0, ARGV[1])
redis.call('RPUSH', KEYS[1], ARGV[1])
local players = tonumber(ARGV[2])
local picked, users, seen = {}, {}, {}
for _, e in ipairs(redis.call('LRANGE', KEYS[1], 0, -1)) do
  local node, at = field(e, 1)
  local user = field(e, at)
  if redis.call('EXISTS', ARGV[4] .. node) == 0 then
    redis.call('LREM', KEYS[1], 1, e)
  elseif #picked < players and not seen[user] then
    seen[user] = true
    picked[#picked + 1] = e
    users[#users + 1] = #user .. ':' .. user
  end
end
if #picked < players then return 0 end
local found = #ARGV[3] .. ':' .. ARGV[3] .. #users .. ';' .. table.concat(users)
for _, e in ipairs(picked) do
  redis.call('LREM', KEYS[1], 1, e)
  local inbox = ARGV[5] .. field(e, 1)
  redis.call('RPUSH', inbox, e .. found)
  redis.call('PEXPIRE', inbox, ARGV[6])
end
return #picked
)lua";

// Everything in an inbox, emptied in the same step.
const char* kCollect = R"lua(
local items = redis.call('LRANGE', KEYS[1], 0, -1)
redis.call('DEL', KEYS[1])
return items
)lua";

}  // namespace

ClusterQuickMatches::ClusterQuickMatches(const ClusterSettings& settings, std::string nodeId, Deliver deliver)
    : m_settings(settings),
      m_nodeId(std::move(nodeId)),
      m_deliver(std::move(deliver)),
      m_keepRunning(m_loop.get_executor()),
      m_link(m_loop, RedisEndpoint::of(settings), "quick matches"),
      m_beatTimer(m_loop),
      m_collectTimer(m_loop),
      m_random(std::random_device{}()) {}

ClusterQuickMatches::~ClusterQuickMatches() { stop(); }

void ClusterQuickMatches::start() {
  if (m_thread.joinable()) return;
  boost::asio::post(m_loop, [this] { beat(); });
  m_thread = std::thread([this] { m_loop.run(); });
}

void ClusterQuickMatches::stop() {
  if (!m_thread.joinable()) return;
  boost::asio::post(m_loop, [this] { leave(); });
  m_thread.join();
}

void ClusterQuickMatches::seek(const QuickMatchKey& key, const Seeker& seeker) {
  boost::asio::post(m_loop, [this, key, seeker] {
    if (m_stopping) return;
    Waiting& waiting = m_waiting[seeker.session];
    if (!waiting.entry.empty()) dequeue(waiting);  // asked again: that is the search now
    waiting = Waiting{
        key, Packer().text(m_nodeId).text(seeker.userId).number(seeker.shard).number(seeker.session).done(),
        false};
    enqueue(seeker.session);
  });
}

void ClusterQuickMatches::stopSeeking(const QuickMatchKey&, const Seeker& seeker) {
  boost::asio::post(m_loop, [this, session = seeker.session] {
    auto it = m_waiting.find(session);
    if (it == m_waiting.end()) return;
    // also while its queueing is under way: the one link keeps the order
    dequeue(it->second);
    m_waiting.erase(it);
  });
}

// ---- the thread ----------------------------------------------------------------------

void ClusterQuickMatches::beat() {
  if (m_stopping) return;
  const auto ttl = m_settings.directoryTtl;
  m_link.run({{"SET", kAlivePrefix + m_nodeId, "1", "PX", std::to_string(ttl.count())}},
             [this](RedisLink::Answers answers) {
               if (m_stopping || !answers || !firstError(*answers).empty()) return;
               // seekers that could not be queued while Redis was away are queued now
               for (auto& [session, waiting] : m_waiting)
                 if (!waiting.queued) enqueue(session);
             });
  m_beatTimer.expires_after(ttl / 3);
  m_beatTimer.async_wait([this](const boost::system::error_code& ec) {
    if (!ec) beat();
  });
}

void ClusterQuickMatches::enqueue(SessionId session) {
  const Waiting& waiting = m_waiting.at(session);
  m_link.run(
      {{"EVAL", kSeek, "1", queueKey(waiting.key), waiting.entry, std::to_string(waiting.key.players),
        madeUpRoom(), kAlivePrefix, kInboxPrefix, std::to_string(m_settings.directoryTtl.count() * 10)}},
      [this, session, entry = waiting.entry](RedisLink::Answers answers) {
        auto it = m_waiting.find(session);
        // gone or looking for another match meanwhile: taken out of the queue behind this
        if (it == m_waiting.end() || it->second.entry != entry) return;
        const RedisReply* grouped = answers ? &answers->front() : nullptr;
        it->second.queued = grouped && grouped->kind == RedisReply::Kind::Integer;
        if (!it->second.queued) {
          spdlog::warn("cluster: seeker {} waits to be put in the quick match queue", session);
          return;
        }
        // a group found now is collected at once, this node's seeker among it
        if (grouped->integer > 0) collect();
        collectLater();
      });
}

void ClusterQuickMatches::dequeue(const Waiting& waiting) {
  m_link.run({{"LREM", queueKey(waiting.key), "0", waiting.entry}}, nullptr);
}

void ClusterQuickMatches::collectLater() {
  if (m_collecting || m_stopping || m_waiting.empty()) return;
  m_collecting = true;
  m_collectTimer.expires_after(kCollectEvery);
  m_collectTimer.async_wait([this](const boost::system::error_code& ec) {
    if (ec) return;
    collect();
  });
}

void ClusterQuickMatches::collect() {
  m_link.run({{"EVAL", kCollect, "1", kInboxPrefix + m_nodeId}}, [this](RedisLink::Answers answers) {
    m_collecting = false;
    if (answers)
      for (const RedisReply& item : answers->front().items) {
        Unpacker in(item.text);
        const auto node = in.text();
        const auto user = in.text();
        const auto shard = in.number();
        const auto session = in.number();
        const auto room = in.text();
        const auto count = in.number();
        if (!node || !user || !shard || !session || !room || !count) continue;
        wire::rooms::QuickMatchFound found;
        found.room = *room;
        for (std::uint64_t i = 0; i < *count; ++i)
          if (auto u = in.text()) found.users.push_back(*u);
        auto waiting = m_waiting.find(*session);
        // one that stopped looking meanwhile is not told: its partners find the room never fills
        if (waiting == m_waiting.end() || item.text.rfind(waiting->second.entry, 0) != 0) continue;
        found.stake = waiting->second.key.stake;
        found.players = waiting->second.key.players;
        m_waiting.erase(waiting);
        m_deliver(*shard, *session, found);
      }
    collectLater();
  });
}

void ClusterQuickMatches::leave() {
  m_stopping = true;
  m_beatTimer.cancel();
  m_collectTimer.cancel();
  m_keepRunning.reset();
  // this node's seekers leave with it; its heartbeat too, so nobody is paired with them meanwhile
  for (const auto& [session, waiting] : m_waiting) dequeue(waiting);
  m_waiting.clear();
  m_link.run({{"DEL", kAlivePrefix + m_nodeId}}, [this](RedisLink::Answers) {
    m_link.close();
    m_loop.stop();
  });
}

std::string ClusterQuickMatches::madeUpRoom() {
  return fmt::format("quick-{:012x}", m_random() & 0xffffffffffffULL);
}

}  // namespace ludo::server
