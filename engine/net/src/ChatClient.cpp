/*
 * Runs the chat connection as a small state machine over a WebSocket transport. poll() moves what
 * the transport has into an inbox, and service() takes the inbox item by item to the handle()
 * overload for its type, which updates the state and tells the listener. connect() must come
 * first; subscribe(), unsubscribe() and publish() are refused until the service's Welcome has made
 * the state Connected. A closed transport travels through the same inbox as the messages, so it is
 * handled in its turn after those queued before it.
 */
#include "ludo/net/ChatClient.hpp"

#include <deque>

#include "WsTransport.hpp"
#include "ludo/wire/Codec.hpp"

namespace ludo::net {

using namespace wire::chat;

struct ChatClient::Impl {
  using Pending = std::variant<ServerMessage, TransportClosed>;

  Impl(ClientSettings s, ChatListener* l) : settings(std::move(s)), listener(l) {}

  void send(const ClientMessage& message) { transport.send(encode(message)); }

  // The state changes before the callback, so a listener that asks state() there sees the new one.
  // Setting the same state again tells nobody.
  void setState(ChatState next) {
    if (state == next) return;
    state = next;
    if (listener) listener->onChatStateChange(next);
  }

  void poll() {
    collect<ServerMessage>(transport, events, inbox, closeCause, decodeServerMessage, [this] {
      send(Hello{nextReq++, settings.appId, settings.appVersion, requestedUserId, token});
    });
  }

  void handle(const wire::Welcome& m) {
    userId = m.userId;
    setState(ChatState::Connected);
    if (listener) listener->onConnected();
  }
  // A refused Hello ends the connection from this side; any other error is only reported and
  // leaves the state as it is.
  void handle(const wire::Error& m) {
    if (static_cast<wire::Op>(m.requestOp) == wire::Op::Hello) {
      closeReason = m.message;
      closeCause = DisconnectCause::HelloRefused;
      setState(ChatState::Disconnecting);
      transport.close();
    }
    if (listener) listener->onServerError({static_cast<wire::Op>(m.requestOp), m.code, m.message});
  }
  // Nothing is kept per request, so there is nothing to settle here.
  void handle(const wire::Ack&) {}
  void handle(const Subscribed& m) {
    if (listener) listener->onSubscribed(m.channels);
  }
  void handle(const Unsubscribed& m) {
    if (listener) listener->onUnsubscribed(m.channels);
  }
  void handle(const ChatMessages& m) {
    if (listener) listener->onGetMessages(m.channel, m.senders, m.messages);
  }
  void handle(const TransportClosed& m) {
    // After a refused Hello, closeReason already holds the service's own message, which the
    // transport's text must not replace.
    if (!m.reason.empty() && m.cause != DisconnectCause::HelloRefused) closeReason = m.reason;
    setState(ChatState::Disconnected);
    if (listener) listener->onDisconnected(m.cause);
  }

  ClientSettings settings;
  ChatListener* listener;
  WsTransport transport;
  std::vector<WsTransport::Event> events;
  std::deque<Pending> inbox;
  ChatState state = ChatState::Disconnected;
  // What connect() asked for; `userId` below is what Welcome answered, and it stays after a
  // disconnect.
  std::string requestedUserId;
  std::string token;
  std::string userId;
  std::string closeReason;
  // Why this side is closing: set before transport.close() and handed to collect() by poll().
  std::optional<DisconnectCause> closeCause;
  // Not reset by connect(): if Hello took 1 and a subscribe 2, the next connection's Hello takes
  // 3.
  wire::RequestId nextReq = 1;
  bool servicing = false;
};

ChatClient::ChatClient(ClientSettings settings, ChatListener* listener)
    : m_impl(std::make_unique<Impl>(std::move(settings), listener)) {}

ChatClient::~ChatClient() = default;

void ChatClient::setListener(ChatListener* listener) { m_impl->listener = listener; }

void ChatClient::setAddress(const ServiceAddress& address) {
  m_impl->settings.host = address.host;
  m_impl->settings.port = address.port;
}

bool ChatClient::connect(const std::string& userId, const std::string& token) {
  Impl& d = *m_impl;
  // After a close, the transport must be inactive too before a new connection can start.
  if (d.state != ChatState::Disconnected || d.transport.isActive()) return false;
  d.requestedUserId = userId;
  d.token = token;
  d.closeReason.clear();
  d.setState(ChatState::Connecting);
  d.transport.open(d.settings);
  return true;
}

void ChatClient::disconnect() {
  Impl& d = *m_impl;
  if (d.state == ChatState::Disconnected || d.state == ChatState::Disconnecting) return;
  d.setState(ChatState::Disconnecting);
  // Messages received but not yet handled are dropped, so the listener gets none of them after
  // this.
  d.inbox.clear();
  d.closeCause = DisconnectCause::ClientDisconnect;
  d.transport.close();
}

void ChatClient::service() {
  Impl& d = *m_impl;
  // A listener calling service() from a callback returns here instead of handling later items
  // inside the current one.
  if (d.servicing) return;
  d.servicing = true;
  d.poll();
  while (!d.inbox.empty()) {
    // Taken out before it is handled, because a callback may call disconnect(), which clears the
    // inbox.
    Impl::Pending next = std::move(d.inbox.front());
    d.inbox.pop_front();
    std::visit(
        [&d](auto& item) {
          using T = std::decay_t<decltype(item)>;
          if constexpr (std::is_same_v<T, ServerMessage>)
            std::visit([&d](const auto& m) { d.handle(m); }, item);
          else
            d.handle(item);
        },
        next);
  }
  // What this second poll adds to the inbox waits for the next service().
  d.poll();
  d.servicing = false;
}

bool ChatClient::subscribe(const StringList& channels, int historyLength, std::uint64_t sinceMessageId) {
  if (!canChat()) return false;
  m_impl->send(Subscribe{m_impl->nextReq++, channels, historyLength, sinceMessageId});
  // True means the request was handed to the transport; the service's answer comes later, as
  // onSubscribed or onServerError.
  return true;
}

bool ChatClient::unsubscribe(const StringList& channels) {
  if (!canChat()) return false;
  m_impl->send(Unsubscribe{m_impl->nextReq++, channels});
  return true;
}

bool ChatClient::publish(const std::string& channel, const std::string& message) {
  if (!canChat()) return false;
  m_impl->send(Publish{m_impl->nextReq++, channel, message});
  return true;
}

ChatState ChatClient::state() const { return m_impl->state; }
const std::string& ChatClient::userId() const { return m_impl->userId; }
const std::string& ChatClient::closeReason() const { return m_impl->closeReason; }

}  // namespace ludo::net
