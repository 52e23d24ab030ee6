#include "net/WsSession.hpp"

#include <fmt/format.h>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket/error.hpp>

namespace ludo::server {

namespace {
// Close reasons are carried in a control frame of at most 125 bytes.
constexpr std::size_t kMaxCloseReason = 120;
constexpr std::size_t kReadChunk = 16 * 1024;
// How long a closing connection gets to answer our close frame before the
// socket is shut: an orderly close (shutdown) waits a little, one we throw
// out (abuse, too slow) hardly at all.
constexpr Millis kCloseGrace{1000};
constexpr Millis kEjectGrace{250};
}  // namespace

WsSession::WsSession(tcp::socket socket, SessionId id, const ConnectionLimits& limits, SendBudget& budget,
                     SessionHandler& handler)
    : m_ws(std::move(socket)),
      m_id(id),
      m_limits(limits),
      m_budget(budget),
      m_handler(handler),
      m_deadline(m_ws.get_executor()),
      m_writeWatch(m_ws.get_executor()) {
  beast::error_code ec;
  tcp::endpoint peer = beast::get_lowest_layer(m_ws).socket().remote_endpoint(ec);
  m_remote = ec ? std::string("unknown") : fmt::format("{}:{}", peer.address().to_string(), peer.port());
}

void WsSession::start() {
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = m_limits.handshakeTimeout;
  timeouts.idle_timeout = m_limits.idleTimeout;
  timeouts.keep_alive_pings = true;
  m_ws.set_option(timeouts);
  m_ws.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& response) { response.set(beast::http::field::server, "ludo-server"); }));
  m_ws.read_message_max(m_limits.hardMessageBytes);
  m_ws.auto_fragment(false);
  m_ws.async_accept(beast::bind_front_handler(&WsSession::onAccept, shared_from_this()));
}

void WsSession::onAccept(beast::error_code ec) {
  if (ec) return;  // not a WebSocket client, or it gave up; nothing was opened
  m_open = true;
  m_ws.binary(true);
  m_handler.onOpen(shared_from_this());
  readNext();
}

void WsSession::readNext() {
  m_ws.async_read_some(m_buffer, kReadChunk,
                       beast::bind_front_handler(&WsSession::onRead, shared_from_this()));
}

void WsSession::onRead(beast::error_code ec, std::size_t bytes) {
  if (ec) {
    if (m_closing || ec == websocket::error::message_too_big)
      finish(CloseCause::ClosedByServer);
    else if (ec == websocket::error::closed)
      finish(CloseCause::ClientClosed);
    else if (ec == beast::error::timeout)
      finish(CloseCause::TimedOut);
    else
      finish(CloseCause::ConnectionLost);
    return;
  }
  m_messageBytes += bytes;
  // An oversized message is read to its end and thrown away, so the
  // connection can go on with the next one.
  if (m_messageBytes > m_limits.maxMessageBytes) m_discarding = true;
  if (m_discarding) m_buffer.clear();

  if (m_ws.is_message_done()) {
    std::size_t size = m_messageBytes;
    bool discarded = m_discarding;
    m_messageBytes = 0;
    m_discarding = false;
    if (m_closing) {
      // Nothing more is answered once a close has begun.
    } else if (discarded) {
      m_handler.onUnreadable(
          *this, wire::ErrorCode::MessageTooLarge,
          fmt::format("message of {} bytes is over the limit of {} bytes", size, m_limits.maxMessageBytes));
    } else if (m_ws.got_text()) {
      m_handler.onUnreadable(*this, wire::ErrorCode::BadMessage,
                             "text frames are not read: send binary frames");
    } else {
      auto data = m_buffer.cdata();
      m_handler.onMessage(*this, wire::ByteView(static_cast<const std::uint8_t*>(data.data()), data.size()));
    }
    m_buffer.clear();
  }
  // Once a close has begun nothing more is read: the close handshake reads on
  // its own, and Beast must not be asked for a message again mid-close.
  if (!m_finished && !m_closing) readNext();
}

void WsSession::send(SharedBytes bytes) {
  if (!m_open || m_closing || m_finished) return;
  const std::size_t size = bytes->size();
  if (m_queuedBytes + size > m_limits.maxQueuedBytes) {
    eject(websocket::close_code::policy_error, "too slow: unread messages piled up", CloseCause::TooSlow);
    return;
  }
  // Past the process's cap, a connection that is already behind goes first.
  if (!m_queue.empty() && m_budget.used.load(std::memory_order_relaxed) + size > m_budget.limit) {
    eject(websocket::close_code::policy_error, "too slow: the server's send memory is full",
          CloseCause::TooSlow);
    return;
  }
  m_budget.used.fetch_add(size, std::memory_order_relaxed);
  m_queuedBytes += size;
  m_queue.push_back(std::move(bytes));
  if (!m_writing) writeNext();
}

void WsSession::writeNext() {
  m_writing = true;
  m_writeStarted = std::chrono::steady_clock::now();
  if (!m_watching) watchWrite();
  m_ws.async_write(asio::buffer(*m_queue.front()),
                   beast::bind_front_handler(&WsSession::onWrite, shared_from_this()));
}

// One timer per connection watches its writes: a write the peer does not
// take within the idle limit marks a reader that stopped reading, even when
// it goes on sending.
void WsSession::watchWrite() {
  m_watching = true;
  m_writeWatch.expires_at(m_writeStarted + m_limits.idleTimeout);
  m_writeWatch.async_wait([weak = weak_from_this()](beast::error_code ec) {
    auto self = weak.lock();
    if (!self) return;
    self->m_watching = false;
    if (ec || self->m_finished || !self->m_writing) return;
    if (std::chrono::steady_clock::now() - self->m_writeStarted < self->m_limits.idleTimeout) {
      self->watchWrite();
      return;
    }
    if (self->m_closing) {
      self->finish(CloseCause::ClosedByServer);
      return;
    }
    self->eject(websocket::close_code::policy_error, "too slow: a write was not read in time",
                CloseCause::TooSlow);
  });
}

void WsSession::onWrite(beast::error_code ec, std::size_t) {
  m_writing = false;
  if (ec) {
    dropQueue(0);
    finish(m_closing ? CloseCause::ClosedByServer : CloseCause::ConnectionLost);
    return;
  }
  const std::size_t size = m_queue.front()->size();
  m_queue.pop_front();
  m_queuedBytes -= size;
  m_budget.used.fetch_sub(size, std::memory_order_relaxed);
  if (m_closing)
    startClosing();
  else if (!m_queue.empty())
    writeNext();
}

void WsSession::dropQueue(std::size_t keep) {
  while (m_queue.size() > keep) {
    const std::size_t size = m_queue.back()->size();
    m_queue.pop_back();
    m_queuedBytes -= size;
    m_budget.used.fetch_sub(size, std::memory_order_relaxed);
  }
}

void WsSession::close(websocket::close_code code, const std::string& reason) {
  beginClose(code, reason, kCloseGrace);
}

void WsSession::eject(websocket::close_code code, const std::string& reason, CloseCause cause) {
  if (!m_open || m_closing || m_finished) return;
  beginClose(code, reason, kEjectGrace);
  // Posted: this may be called while a service walks its members.
  asio::post(m_ws.get_executor(), [self = shared_from_this(), cause] { self->release(cause); });
}

void WsSession::beginClose(websocket::close_code code, const std::string& reason, Millis grace) {
  if (!m_open || m_closing || m_finished) return;
  m_closing = true;
  m_closeReason = websocket::close_reason(code, reason.substr(0, kMaxCloseReason));
  // Keep only the message being written; the rest will never be read.
  dropQueue(m_writing ? 1 : 0);
  m_deadline.cancel();
  m_deadline.expires_after(grace);
  m_deadline.async_wait([weak = weak_from_this()](beast::error_code ec) {
    if (ec) return;
    if (auto self = weak.lock()) self->finish(CloseCause::ClosedByServer);
  });
  if (!m_writing) startClosing();
}

void WsSession::startClosing() {
  if (m_closeSent || m_finished) return;
  m_closeSent = true;
  // The close handshake ends the session when the client answers, or the
  // grace timer does.
  m_ws.async_close(m_closeReason, [self = shared_from_this()](beast::error_code) {
    self->finish(CloseCause::ClosedByServer);
  });
}

void WsSession::startDeadline(Millis after, std::string reason) {
  if (m_closing) return;
  m_deadline.expires_after(after);
  m_deadline.async_wait([weak = weak_from_this(), reason = std::move(reason)](beast::error_code ec) {
    if (ec) return;
    if (auto self = weak.lock()) self->close(websocket::close_code::policy_error, reason);
  });
}

void WsSession::cancelDeadline() {
  if (!m_closing) m_deadline.cancel();
}

void WsSession::release(CloseCause cause) {
  if (m_released || !m_open) return;
  m_released = true;
  m_handler.onClose(*this, cause);
}

void WsSession::finish(CloseCause cause) {
  if (m_finished) return;
  m_finished = true;
  m_deadline.cancel();
  m_writeWatch.cancel();
  dropQueue(0);
  beast::error_code ignored;
  auto& socket = beast::get_lowest_layer(m_ws).socket();
  socket.shutdown(tcp::socket::shutdown_both, ignored);
  socket.close(ignored);
  release(cause);
}

}  // namespace ludo::server
