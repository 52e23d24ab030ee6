/*
 * Admits chat connections by their credential, keeps who listens to which channel, and passes
 * published messages to the listeners. A subscription is recorded twice, in the connection's
 * channels and in m_subscribers, and the two change together. A published message goes to the
 * store for its id and comes back through deliver(), called by the append callback or, with a
 * shared store, by the store itself. Store answers may arrive after a connection has ended, so
 * callbacks carry its session id and look it up again.
 */
#include "chat/ChatService.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "common/Names.hpp"
#include "ludo/wire/Codec.hpp"

namespace ludo::server {

using namespace wire::chat;
using wire::ErrorCode;
using wire::Op;

namespace {
constexpr std::uint8_t opByte(Op op) { return static_cast<std::uint8_t>(op); }
}  // namespace

// A store that keeps the default deliverThrough(), as MemoryChatStore does, returns false, and
// Publish then calls deliver() itself. Doing both would send messages twice.
ChatService::ChatService(asio::io_context& io, const ServerSettings& settings,
                         std::unique_ptr<ChatStore> store, UserAccess users)
    : ServiceBase(io, settings, "chat"), m_io(io), m_store(std::move(store)), m_users(users) {
  // cluster: a shared store hands over every node's messages in each channel's order
  m_storeDelivers =
      m_store->deliverThrough([this](const ChannelKey& channel, std::uint64_t id, const std::string& sender,
                                     const std::string& message) { deliver(channel, id, sender, message); });
}

void ChatService::closing(Connection& c, CloseCause) {
  // Iterates over a copy, since unsubscribe() erases from c.channels while the loop runs.
  for (const std::string& channel : std::set<std::string>(c.channels)) unsubscribe(c, channel);
  if (c.welcomed) {
    spdlog::info("chat: {} ({}) disconnected", c.userId, c.peer.session().remote());
    m_users.connected.release(c.userId, c.peer.id());
  }
}

void ChatService::handle(Connection& c, const Hello& m) {
  const std::size_t maxName = m_settings.connection.maxNameBytes;
  auto fail = [&](ErrorCode code, const std::string& text) {
    c.peer.sendError(m.reqId, opByte(Op::Hello), code, text);
  };
  if (c.welcomed) return fail(ErrorCode::AlreadyWelcomed, "already welcomed as " + c.userId);
  if (auto refusal = checkApplication(m.appId, m.appVersion)) return fail(refusal->first, refusal->second);
  if (auto problem = checkName("application version", m.appVersion, maxName, true))
    return fail(ErrorCode::InvalidName, *problem);
  if (auto problem = checkName("user id", m.userId, maxName)) return fail(ErrorCode::InvalidName, *problem);

  // The sender stamped on every message is the user id this credential proves.
  checkCredential(
      c, m_io, m_users.store, m.userId, m.token,
      [this, m](Connection& asker, const std::optional<std::pair<ErrorCode, std::string>>& refusal) {
        if (refusal) return asker.peer.sendError(m.reqId, opByte(Op::Hello), refusal->first, refusal->second);
        // Several Hellos of one connection can pass the first check before their credentials are
        // settled; one success welcomes it, and a later one ends here.
        if (asker.welcomed) return;
        welcome(asker, m.appId, m.appVersion, m.userId);
        // One connection per user id: the same credential again takes over.
        if (std::optional<SessionId> previous = m_users.connected.take(asker.userId, asker.peer.id())) {
          auto old = m_connections.find(*previous);
          if (old != m_connections.end()) {
            // The replaced connection loses its subscriptions now, before the close, so deliver()
            // no longer reaches it.
            for (const std::string& channel : std::set<std::string>(old->second.channels))
              unsubscribe(old->second, channel);
            old->second.peer.session().close(websocket::close_code::policy_error,
                                             "replaced by a new connection of this user");
          }
        }
        spdlog::info("chat: {} ({}) connected", asker.userId, asker.peer.session().remote());
        asker.peer.send(share(encode(wire::Welcome{m.reqId, asker.userId, {}})));
      });
}

void ChatService::handle(Connection& c, const Subscribe& m) {
  const ChatLimits& limits = m_settings.chat;
  auto fail = [&](ErrorCode code, const std::string& text) {
    c.peer.sendError(m.reqId, opByte(Op::Subscribe), code, text);
  };
  if (m.channels.empty()) return fail(ErrorCode::BadMessage, "no channel named");
  // Channels the connection does not hold yet, each once: holding a and asking for a, b, b leaves
  // just b to count against the limits. Nothing is recorded until the checks have passed, so a
  // refused request changes nothing.
  std::set<std::string> fresh;
  for (const std::string& channel : m.channels) {
    if (auto problem = checkName("channel name", channel, m_settings.connection.maxNameBytes))
      return fail(ErrorCode::InvalidName, *problem);
    if (!c.channels.count(channel)) fresh.insert(channel);
  }
  if (c.channels.size() + fresh.size() > limits.maxChannelsPerConnection)
    return fail(ErrorCode::LimitExceeded, fmt::format("a connection subscribes to at most {} channels",
                                                      limits.maxChannelsPerConnection));
  std::size_t newChannels = std::count_if(fresh.begin(), fresh.end(), [&](const std::string& channel) {
    return !m_subscribers.count(ChannelKey{c.realm, channel});
  });
  // Capacity matters only for opening a channel; one that already has subscribers can still be
  // joined.
  if (newChannels > 0 && atCapacity())
    return fail(ErrorCode::ServerBusy, "the chat service is at capacity; try again later");
  if (m_subscribers.size() + newChannels > limits.maxChannels)
    return fail(ErrorCode::ServerBusy, "too many chat channels open; try again later");

  // Recorded before the history is asked for, so that a message published in between reaches
  // deliver() and is held, not missed.
  for (const std::string& channel : fresh) {
    c.channels.insert(channel);
    m_subscribers[ChannelKey{c.realm, channel}].insert(c.peer.id());
  }
  c.peer.send(share(encode(Subscribed{m.reqId, m.channels})));
  // Each channel's history follows its confirmation, as one delivery.
  for (const std::string& channel : m.channels) {
    // Subscribing again to a held channel fetches its history anew; the higher number makes
    // historyArrived() ignore an answer to the earlier request.
    const std::uint64_t request = ++c.historyRequests;
    // Must be in place before the call below: a store in this process runs historyArrived() before
    // history() returns.
    c.awaitedHistory[channel] = {request, {}};
    m_store->history(ChannelKey{c.realm, channel}, m.historyLength, m.sinceMessageId,
                     [this, id = c.peer.id(), channel, request](ChatSlice slice) {
                       historyArrived(id, channel, request, std::move(slice));
                     });
  }
}

void ChatService::historyArrived(SessionId id, const std::string& channel, std::uint64_t request,
                                 ChatSlice slice) {
  auto it = m_connections.find(id);
  if (it == m_connections.end()) return;
  Connection& c = it->second;
  auto awaited = c.awaitedHistory.find(channel);
  // Unsubscribed meanwhile, or subscribed again: a later answer is awaited.
  if (awaited == c.awaitedHistory.end() || awaited->second.request != request) return;
  auto held = std::move(awaited->second.held);
  c.awaitedHistory.erase(awaited);
  if (!slice.messages.empty()) {
    // Id of the last message in the slice: 3 messages from id 41 give 41 + 3 - 1 = 43, so a held
    // 43 is skipped and 44 is sent.
    c.historyUpTo[channel] = slice.firstMessageId + slice.messages.size() - 1;
    c.peer.send(share(encode(
        ChatMessages{channel, slice.firstMessageId, std::move(slice.senders), std::move(slice.messages)})));
  }
  const auto seen = c.historyUpTo.find(channel);
  for (auto& [messageId, bytes] : held)
    if (seen == c.historyUpTo.end() || messageId > seen->second) c.peer.send(std::move(bytes));
}

// Does nothing when there is no such subscription. Callers must not pass a string that lives in
// c.channels: the erase would destroy it, and the name is still used afterwards.
void ChatService::unsubscribe(Connection& c, const std::string& channel) {
  if (!c.channels.erase(channel)) return;
  // A mark left behind would hide messages once a dropped channel is numbered anew: with 43 still
  // set, ids 1 to 43 would be skipped. Without the awaited entry, a history still on its way is
  // ignored.
  c.historyUpTo.erase(channel);
  c.awaitedHistory.erase(channel);
  ChannelKey key{c.realm, channel};
  auto it = m_subscribers.find(key);
  if (it == m_subscribers.end()) return;
  it->second.erase(c.peer.id());
  if (it->second.empty()) {
    // A channel nobody listens to is forgotten, so memory stays bounded by subscriptions.
    m_subscribers.erase(it);
    // MemoryChatStore loses the id counter along with the messages, so the channel's next message
    // gets id 1.
    m_store->drop(key);
  }
}

void ChatService::handle(Connection& c, const Unsubscribe& m) {
  for (const std::string& channel : m.channels) unsubscribe(c, channel);
  c.peer.send(share(encode(Unsubscribed{m.reqId, m.channels})));
}

void ChatService::handle(Connection& c, const Publish& m) {
  auto fail = [&](ErrorCode code, const std::string& text) {
    c.peer.sendError(m.reqId, opByte(Op::Publish), code, text);
  };
  if (!c.channels.count(m.channel))
    return fail(ErrorCode::NotSubscribed, "subscribe to a channel before publishing to it");
  if (m.message.size() > m_settings.chat.maxMessageBytes)
    return fail(ErrorCode::LimitExceeded,
                fmt::format("a chat message holds at most {} bytes", m_settings.chat.maxMessageBytes));
  ChannelKey key{c.realm, m.channel};
  // cluster: answered once Redis has numbered and kept it; the store sends it to the subscribers
  std::string delivered = m_storeDelivers ? std::string() : m.message;
  m_store->append(key, c.userId, m.message,
                  [this, id = c.peer.id(), reqId = m.reqId, key, sender = c.userId,
                   message = std::move(delivered)](std::uint64_t messageId) {
                    // Delivered before the publisher is looked up, so the other subscribers get
                    // the message even if the publisher has gone.
                    if (messageId != 0 && !m_storeDelivers) deliver(key, messageId, sender, message);
                    auto it = m_connections.find(id);
                    if (it == m_connections.end()) return;
                    if (messageId == 0)
                      it->second.peer.sendError(reqId, opByte(Op::Publish), ErrorCode::ServerBusy,
                                                "the chat store is unreachable; try again later");
                    else
                      it->second.peer.sendAck(reqId, Op::Publish);
                  });
}

void ChatService::deliver(const ChannelKey& channel, std::uint64_t id, const std::string& sender,
                          const std::string& message) {
  auto subscribers = m_subscribers.find(channel);
  if (subscribers == m_subscribers.end()) return;
  // Encoded once; recipients and held lists share the same bytes.
  SharedBytes delivery = share(encode(ChatMessages{channel.name, id, {sender}, {message}}));
  for (SessionId subscriber : subscribers->second) {
    auto it = m_connections.find(subscriber);
    if (it == m_connections.end()) continue;
    // A message already sent with the history of a fresh subscription is not sent twice.
    auto seen = it->second.historyUpTo.find(channel.name);
    if (seen != it->second.historyUpTo.end() && id <= seen->second) continue;
    // Sending now would put this message ahead of older ones in the history; historyArrived()
    // sends it afterwards or drops it as a duplicate.
    auto awaited = it->second.awaitedHistory.find(channel.name);
    if (awaited != it->second.awaitedHistory.end())
      awaited->second.held.emplace_back(id, delivery);
    else
      it->second.peer.send(delivery);
  }
}

}  // namespace ludo::server
