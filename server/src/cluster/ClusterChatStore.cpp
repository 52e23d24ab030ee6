/*
 * Keeps channel histories in Redis and carries messages between the nodes that share it. Calls are
 * posted to a loop with its own thread, which uses two connections, one for commands and one for
 * the feed; results are posted back to the service's thread. An append runs a script that numbers,
 * keeps and publishes the message in one step, and the publishing node too gets it back only
 * through the feed, by way of pushed(). History and feed travel separately, so a message can
 * arrive by both.
 */
#include "cluster/ClusterChatStore.hpp"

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
  // The text comes last and without a length, so it may contain any separator: "7;3:annhi" gives
  // id 7, sender ann and message hi.
  Unpacker in(packed);
  auto id = in.number();
  auto sender = in.text();
  if (!id || !sender) return std::nullopt;
  return Entry{*id, *sender, std::string(in.rest())};
}

}  // namespace

ClusterChatStore::ClusterChatStore(asio::io_context& service, const ClusterSettings& settings,
                                   std::size_t historyLength)
    : m_service(service),
      m_historyLength(historyLength),
      m_keepRunning(m_loop.get_executor()),
      m_link(m_loop, RedisEndpoint::of(settings), "chat"),
      m_feed(m_loop, RedisEndpoint::of(settings), "chat feed") {
  // Started last, when the members its handlers use exist; m_keepRunning keeps run() from
  // returning while there is nothing to do.
  m_thread = std::thread([this] { m_loop.run(); });
}

ClusterChatStore::~ClusterChatStore() {
  // The links are used on the loop's thread, so they are closed there too. Handlers still queued
  // after the stop do not run, and the join lets the members be destroyed only once the thread has
  // ended.
  asio::post(m_loop, [this] {
    m_link.close();
    m_feed.close();
    m_loop.stop();
  });
  m_thread.join();
}

bool ClusterChatStore::deliverThrough(Delivery deliver) {
  m_deliver = std::move(deliver);
  asio::post(m_loop, [this] {
    // Both handlers are set before the PING opens a connection, so neither its first event nor a
    // message is missed.
    m_feed.onPushed([this](RedisReply message) { pushed(message); });
    // Every connection subscribes first thing; what was published while there
    // was none reaches the subscribers only through the histories.
    m_feed.onConnected([this] { subscribe(); });
    m_feed.run({{"PING"}}, nullptr);  // opens the first
  });
  return true;
}

// Redis forgets subscriptions when a connection ends, hence the repeat on every new one.
void ClusterChatStore::subscribe() { m_feed.run({{"SUBSCRIBE", kChatFeed}}, nullptr); }

void ClusterChatStore::append(const ChannelKey& channel, const std::string& sender,
                              const std::string& message, Appended done) {
  std::string packed = Packer().text(sender).done() + message;
  // One feed serves all channels, so the published copy is prefixed with realm and name; the kept
  // entry needs neither, as its key tells the channel.
  std::string header = Packer().text(channel.realm).text(channel.name).done();
  RedisCommand command{"EVAL",
                       kAppend,
                       "2",
                       chatKey(channel.realm, channel.name),
                       chatCounterKey(channel.realm, channel.name),
                       std::move(packed),
                       std::to_string(m_historyLength),
                       kChatFeed,
                       kChannelLifetimeMs,
                       std::move(header)};
  asio::post(m_loop, [this, command = std::move(command), done = std::move(done)]() mutable {
    m_link.run({std::move(command)}, [this, done = std::move(done)](RedisLink::Answers answers) mutable {
      // Stays 0 without an answer or with one that is no positive integer, which Publish reports
      // as an error.
      std::uint64_t id = 0;
      if (answers && answers->front().kind == RedisReply::Kind::Integer && answers->front().integer > 0)
        id = static_cast<std::uint64_t>(answers->front().integer);
      asio::post(m_service, [done = std::move(done), id] { done(id); });
    });
  });
}

void ClusterChatStore::history(const ChannelKey& channel, std::int32_t count, std::uint64_t sinceId,
                               Sliced done) {
  if (count == 0 || m_historyLength == 0) {
    asio::post(m_service, [done = std::move(done)] { done(ChatSlice{}); });
    return;
  }
  // Reads the whole list, which append() trims to m_historyLength entries, and filters it here.
  RedisCommand command{"LRANGE", chatKey(channel.realm, channel.name), "0", "-1"};
  asio::post(m_loop, [this, command = std::move(command), count, sinceId, done = std::move(done)]() mutable {
    m_link.run({std::move(command)},
               [this, count, sinceId, done = std::move(done)](RedisLink::Answers answers) mutable {
                 ChatSlice out;  // no history rather than no chat while Redis is away
                 std::vector<Entry> entries;
                 if (answers)
                   for (const RedisReply& item : answers->front().items)
                     if (auto entry = unpackEntry(item.text); entry && entry->id > sinceId)
                       entries.push_back(std::move(*entry));
                 // Skips the oldest beyond count: ids 6 to 9 with count 3 give 4 - 3 = 1, so 7 to
                 // 9 are sent. A negative count leaves 0 and sends all.
                 std::size_t first = 0;
                 if (count > 0 && entries.size() > static_cast<std::size_t>(count))
                   first = entries.size() - static_cast<std::size_t>(count);
                 if (first < entries.size()) {
                   out.firstMessageId = entries[first].id;
                   for (std::size_t i = first; i < entries.size(); ++i) {
                     out.senders.push_back(std::move(entries[i].sender));
                     out.messages.push_back(std::move(entries[i].message));
                   }
                 }
                 asio::post(m_service, [done = std::move(done), out = std::move(out)]() mutable {
                   done(std::move(out));
                 });
               });
  });
}

void ClusterChatStore::pushed(const RedisReply& message) {
  // ["message", feed, "<channel><entry>"]
  Unpacker in(message.items[2].text);
  auto realm = in.text();
  auto name = in.text();
  if (!realm || !name) return;
  auto entry = unpackEntry(in.rest());
  if (!entry) return;
  // Posted in order of arrival, which keeps each channel's order; m_deliver reads the service's
  // maps and so must run on its thread.
  asio::post(m_service, [this, key = ChannelKey{*realm, *name}, entry = std::move(*entry)] {
    m_deliver(key, entry.id, entry.sender, entry.message);
  });
}

}  // namespace ludo::server
