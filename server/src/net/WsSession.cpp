#include "net/WsSession.hpp"

#include <fmt/format.h>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket/error.hpp>

namespace ludo::server {

namespace {
// Close reasons are carried in a control frame of at most 125 bytes.
constexpr std::size_t kMaxCloseReason = 120;
constexpr std::size_t kReadChunk = 16 * 1024;
}  // namespace

WsSession::WsSession(tcp::socket socket, SessionId id, const ConnectionLimits& limits,
                     SessionHandler& handler)
    : m_ws(std::move(socket)),
      m_id(id),
      m_limits(limits),
      m_handler(handler),
      m_deadline(m_ws.get_executor()) {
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
  if (!m_finished) readNext();
}

void WsSession::send(SharedBytes bytes) {
  if (!m_open || m_closing || m_finished) return;
  m_queuedBytes += bytes->size();
  if (m_queuedBytes > m_limits.maxQueuedBytes) {
    close(websocket::close_code::policy_error, "too slow: unread messages piled up");
    return;
  }
  m_queue.push_back(std::move(bytes));
  if (!m_writing) writeNext();
}

void WsSession::writeNext() {
  m_writing = true;
  m_ws.async_write(asio::buffer(*m_queue.front()),
                   beast::bind_front_handler(&WsSession::onWrite, shared_from_this()));
}

void WsSession::onWrite(beast::error_code ec, std::size_t) {
  m_writing = false;
  if (ec) {
    m_queue.clear();
    m_queuedBytes = 0;
    finish(m_closing ? CloseCause::ClosedByServer : CloseCause::ConnectionLost);
    return;
  }
  m_queuedBytes -= m_queue.front()->size();
  m_queue.pop_front();
  if (m_closing)
    startClosing();
  else if (!m_queue.empty())
    writeNext();
}

void WsSession::close(websocket::close_code code, const std::string& reason) {
  if (!m_open || m_closing || m_finished) return;
  m_closing = true;
  m_closeReason = websocket::close_reason(code, reason.substr(0, kMaxCloseReason));
  // Keep only the message being written; the rest will never be read.
  while (m_queue.size() > (m_writing ? 1u : 0u)) m_queue.pop_back();
  if (!m_writing) startClosing();
}

void WsSession::startClosing() {
  if (m_closeSent || m_finished) return;
  m_closeSent = true;
  m_queue.clear();
  // The pending read ends when the client answers the close (or the close
  // handshake times out) and finishes the session.
  m_ws.async_close(m_closeReason, [self = shared_from_this()](beast::error_code ec) {
    if (ec) self->finish(CloseCause::ClosedByServer);
  });
}

void WsSession::startDeadline(Millis after, std::string reason) {
  m_deadline.expires_after(after);
  m_deadline.async_wait([weak = weak_from_this(), reason = std::move(reason)](beast::error_code ec) {
    if (ec) return;
    if (auto self = weak.lock()) self->close(websocket::close_code::policy_error, reason);
  });
}

void WsSession::cancelDeadline() { m_deadline.cancel(); }

void WsSession::finish(CloseCause cause) {
  if (m_finished) return;
  m_finished = true;
  m_deadline.cancel();
  m_queue.clear();
  m_queuedBytes = 0;
  beast::error_code ignored;
  beast::get_lowest_layer(m_ws).socket().close(ignored);
  if (m_open) m_handler.onClose(*this, cause);
}

}  // namespace ludo::server
