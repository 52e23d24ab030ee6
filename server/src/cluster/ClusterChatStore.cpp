/*
 * Stores chat messages in Redis and brings them back to the service through one published feed. An
 * append runs a script that numbers, keeps and publishes the message in a single step, and history
 * reads the kept list back. The feed thread, started by deliverThrough, listens on a link of its
 * own, because a subscribed connection waits for pushed messages, and posts each one to the
 * io_context, where the delivery callback runs. An appended message therefore reaches local
 * subscribers through the feed, not from append itself.
 */
#include "cluster/ClusterChatStore.hpp"

#include <poll.h>

#include <spdlog/spdlog.h>
#include <boost/asio/post.hpp>

#include "cluster/ClusterKeys.hpp"

namespace ludo::server {

using namespace cluster;

namespace {

// A quiet channel's history and numbering are forgotten after a day.
constexpr const char* kChannelLifetimeMs = "86400000";

// Numbers, keeps and publishes one message: KEYS list, counter; ARGV packed
// sender and text, history length, feed, lifetime, packed channel.
const std::string kAppend = R"(
local id = redis.call('INCR', KEYS[2])
redis.call('PEXPIRE', KEYS[2], ARGV[4])
local entry = id .. ';' .. ARGV[1]
if tonumber(ARGV[2]) > 0 then
  redis.call('RPUSH', KEYS[1], entry)
  redis.call('LTRIM', KEYS[1], -tonumber(ARGV[2]), -1)
  redis.call('PEXPIRE', KEYS[1], ARGV[4])
end
redis.call('PUBLISH', ARGV[3], ARGV[5] .. entry)
return id)";

struct Entry {
  std::uint64_t id = 0;
  std::string sender;
  std::string message;
};

// "<id>;<sender bytes>:<sender><message>"
std::optional<Entry> unpackEntry(std::string_view packed) {
  // The message comes last and needs no length, so it may hold ';' or ':' itself: "7;3:bobhi; all"
  // gives id 7, sender "bob" and message "hi; all".
  Unpacker in(packed);
  auto id = in.number();
  auto sender = in.text();
  if (!id || !sender) return std::nullopt;
  return Entry{*id, *sender, std::string(in.rest())};
}

}  // namespace

ClusterChatStore::ClusterChatStore(asio::io_context& io, const ClusterSettings& settings,
                                   std::size_t historyLength)
    : m_io(io),
      m_settings(settings),
      m_historyLength(historyLength),
      m_link({settings.redisHost, settings.redisPort, settings.redisPassword}, "chat") {}

ClusterChatStore::~ClusterChatStore() {
  // The feed thread sees the flag between its short waits, so the join has to come after it is
  // set.
  m_stopping = true;
  if (m_feed.joinable()) m_feed.join();
}

bool ClusterChatStore::deliverThrough(Delivery deliver) {
  // Stored before the thread starts, since the handlers that thread posts call it.
  m_deliver = std::move(deliver);
  m_feed = std::thread([this] { readFeed(); });
  return true;
}

std::uint64_t ClusterChatStore::append(const ChannelKey& channel, const std::string& sender,
                                       const std::string& message) {
  std::string packed = Packer().text(sender).done() + message;
  // All channels share one feed, so the channel goes in front of the entry there: realm "eu" and
  // name "all" give "2:eu3:all".
  std::string header = Packer().text(channel.realm).text(channel.name).done();
  std::optional<RedisReply> id =
      m_link.run({"EVAL", kAppend, "2", chatKey(channel.realm, channel.name),
                  chatCounterKey(channel.realm, channel.name), packed, std::to_string(m_historyLength),
                  kChatFeed, kChannelLifetimeMs, header});
  // INCR on a new counter gives 1, so 0 is free to mean that the message was not numbered.
  if (!id || id->kind != RedisReply::Kind::Integer || id->integer <= 0) return 0;
  return static_cast<std::uint64_t>(id->integer);
}

ChatSlice ClusterChatStore::history(const ChannelKey& channel, std::int32_t count,
                                    std::uint64_t sinceId) const {
  ChatSlice out;
  if (count == 0 || m_historyLength == 0) return out;
  std::optional<RedisReply> kept = m_link.run({"LRANGE", chatKey(channel.realm, channel.name), "0", "-1"});
  if (!kept) return out;  // no history rather than no chat while Redis is away
  std::vector<Entry> entries;
  for (const RedisReply& item : kept->items)
    if (auto entry = unpackEntry(item.text); entry && entry->id > sinceId)
      entries.push_back(std::move(*entry));
  // Keeps the newest ones: with 5 entries and a count of 2, first is 3. A negative count leaves it
  // at 0, which returns everything newer than sinceId.
  std::size_t first = 0;
  if (count > 0 && entries.size() > static_cast<std::size_t>(count))
    first = entries.size() - static_cast<std::size_t>(count);
  if (first >= entries.size()) return out;
  out.firstMessageId = entries[first].id;
  for (std::size_t i = first; i < entries.size(); ++i) {
    out.senders.push_back(std::move(entries[i].sender));
    out.messages.push_back(std::move(entries[i].message));
  }
  return out;
}

void ClusterChatStore::readFeed() {
  RedisLink link({m_settings.redisHost, m_settings.redisPort, m_settings.redisPassword}, "chat feed");
  bool subscribed = false;
  while (!m_stopping) {
    // Redis forgets a subscription when its connection closes, so a new connection must subscribe
    // again.
    if (!link.connected()) subscribed = false;
    if (!subscribed) {
      // SUBSCRIBE answers with a confirmation, which is read here like any pushed message.
      subscribed = link.pipeline({{"SUBSCRIBE", kChatFeed}}).has_value();
      if (!subscribed) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
    }
    // Waits briefly so that a stop is noticed; reads only when the socket has data.
    std::optional<RedisReply> pushed = link.nextPushed(false);
    // One socket read can bring several messages; those already buffered are taken before polling,
    // as poll would not report them.
    if (!pushed) {
      pollfd p{link.fd(), POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      pushed = link.nextPushed(true);
      if (!link.connected()) {
        subscribed = false;
        continue;
      }
      // The read may have brought only part of a message; the rest is awaited in the next pass.
      if (!pushed) continue;
    }
    // ["message", feed, "<channel><entry>"]
    if (pushed->kind != RedisReply::Kind::List || pushed->items.size() != 3 ||
        pushed->items[0].text != "message")
      continue;
    Unpacker in(pushed->items[2].text);
    auto realm = in.text();
    auto name = in.text();
    if (!realm || !name) continue;
    auto entry = unpackEntry(in.rest());
    if (!entry) continue;
    // The handler runs after this pass has ended, so it owns its key and entry.
    asio::post(m_io, [this, key = ChannelKey{*realm, *name}, entry = std::move(*entry)] {
      m_deliver(key, entry.id, entry.sender, entry.message);
    });
  }
}

}  // namespace ludo::server
