#include "net/WsSession.hpp"

#include <fmt/format.h>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/websocket/detail/hybi13.hpp>

#include <algorithm>
#include <cstring>

namespace ludo::server {

namespace {

// Close reasons are carried in a control frame of at most 125 bytes.
constexpr std::size_t kMaxCloseReason = 120;
// A read takes in everything that has arrived, up to what the connection's
// input buffer offers: small while it is quiet (most connections, most of
// the time), doubled after each read that filled it, up to the largest, and
// halved again after reads that needed little of it.
constexpr std::size_t kSmallestRead = 2 * 1024;
constexpr std::size_t kLargestRead = 64 * 1024;
// A message buffer grown past this by a large message is let go of after it.
constexpr std::size_t kKeptMessageBuffer = 16 * 1024;
// Frames in one gathered write.
constexpr std::size_t kMaxGather = 64;
// How long a closing connection gets before the socket is shut: an orderly
// close (shutdown) waits a little for the client's answer, one we throw out
// (abuse, too slow) hardly at all.
constexpr Millis kCloseGrace{1000};
constexpr Millis kEjectGrace{250};

enum Opcode : std::uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

SharedBytes frame(std::uint8_t opcode, const std::uint8_t* payload, std::size_t size) {
  return SharedBytes::frame(opcode, payload, size);
}

SharedBytes closeFrame(websocket::close_code code, const std::string& reason) {
  std::uint8_t payload[2 + kMaxCloseReason];
  const auto value = static_cast<std::uint16_t>(code);
  payload[0] = static_cast<std::uint8_t>(value >> 8);
  payload[1] = static_cast<std::uint8_t>(value);
  const std::size_t length = std::min(reason.size(), kMaxCloseReason);
  std::memcpy(payload + 2, reason.data(), length);
  return frame(Close, payload, 2 + length);
}

void unmask(std::uint8_t* data, std::size_t size, const std::uint8_t mask[4], std::size_t at) {
  for (std::size_t i = 0; i < size; ++i) data[i] ^= mask[(at + i) & 3];
}

}  // namespace

WsSession::WsSession(tcp::socket socket, SessionId id, const ConnectionLimits& limits, SendBudget& budget,
                     SessionHandler& handler)
    : m_socket(std::move(socket)),
      m_id(id),
      m_limits(limits),
      m_budget(budget),
      m_handler(handler),
      m_traffic(handler.traffic()),
      m_deadline(m_socket.get_executor()),
      m_ticker(m_socket.get_executor()) {
  beast::error_code ec;
  tcp::endpoint peer = m_socket.remote_endpoint(ec);
  m_remote = ec ? std::string("unknown") : fmt::format("{}:{}", peer.address().to_string(), peer.port());
}

WsSession::WsSession(tcp::socket socket, WsSession& from, SessionHandler& handler)
    : m_socket(std::move(socket)),
      m_id(from.m_id),
      m_limits(from.m_limits),
      m_budget(from.m_budget),
      m_handler(handler),
      m_traffic(handler.traffic()),
      m_remote(std::move(from.m_remote)),
      m_deadline(m_socket.get_executor()),
      m_ticker(m_socket.get_executor()),
      m_in(std::move(from.m_in)),
      m_readSize(from.m_readSize),
      m_inStart(from.m_inStart),
      m_inEnd(from.m_inEnd),
      m_inFrame(from.m_inFrame),
      m_opcode(from.m_opcode),
      m_fin(from.m_fin),
      m_frameLeft(from.m_frameLeft),
      m_maskAt(from.m_maskAt),
      m_control(std::move(from.m_control)),
      m_inMessage(from.m_inMessage),
      m_text(from.m_text),
      m_discarding(from.m_discarding),
      m_messageBytes(from.m_messageBytes),
      m_message(std::move(from.m_message)),
      m_queue(std::move(from.m_queue)),
      m_queuedBytes(std::exchange(from.m_queuedBytes, 0)),  // still counted in the budget
      m_lastHeard(from.m_lastHeard),
      m_pingOut(from.m_pingOut),
      m_pingNumber(from.m_pingNumber),
      m_pingAt(from.m_pingAt),
      m_pushedBytes(from.m_pushedBytes),
      m_pingCovers(from.m_pingCovers),
      m_unread(from.m_unread),
      m_unreadSince(from.m_unreadSince),
      m_open(true) {
  std::memcpy(m_mask, from.m_mask, sizeof m_mask);
  from.m_queue.clear();
}

// ---- the opening handshake ------------------------------------------------------

void WsSession::start() {
  m_request = std::make_unique<beast::http::request_parser<beast::http::empty_body>>();
  m_request->header_limit(8 * 1024);
  m_deadline.expires_after(m_limits.handshakeTimeout);
  m_deadline.async_wait([weak = weak_from_this()](beast::error_code ec) {
    if (ec) return;
    if (auto self = weak.lock(); self && !self->m_open) self->finish(CloseCause::ConnectionLost);
  });
  beast::http::async_read(m_socket, m_requestBuffer, *m_request,
                          beast::bind_front_handler(&WsSession::onRequest, shared_from_this()));
}

void WsSession::onRequest(beast::error_code ec, std::size_t) {
  if (ec || m_finished) return finish(CloseCause::ConnectionLost);  // not an HTTP client, or it gave up
  const auto& request = m_request->get();
  const auto key = request[beast::http::field::sec_websocket_key];
  std::string answer;
  if (!websocket::is_upgrade(request) && request.target() == "/ludo-instance" && !m_limits.instance.empty()) {
    // cluster: a node checking that its public address leads back to itself
    answer = fmt::format(
        "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: {}\r\n\r\n{}",
        m_limits.instance.size(), m_limits.instance);
  } else if (!websocket::is_upgrade(request) || key.size() != 24) {
    answer = "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  } else if (request[beast::http::field::sec_websocket_version] != "13") {
    answer =
        "HTTP/1.1 426 Upgrade Required\r\nSec-WebSocket-Version: 13\r\nConnection: close\r\n"
        "Content-Length: 0\r\n\r\n";
  } else {
    websocket::detail::sec_ws_accept_type accept;
    websocket::detail::make_sec_ws_accept(accept, key);
    answer = fmt::format(
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: {}\r\nServer: ludo-server\r\n\r\n",
        std::string_view(accept.data(), accept.size()));
  }
  const bool accepted = answer.rfind("HTTP/1.1 101", 0) == 0;
  // Whatever came after the request is the first frames.
  m_in.resize(std::max(m_readSize, m_requestBuffer.size()));
  auto rest = m_requestBuffer.cdata();
  std::memcpy(m_in.data(), rest.data(), rest.size());
  m_inEnd = rest.size();
  m_requestBuffer = beast::flat_buffer();
  m_request.reset();

  auto text = std::make_shared<std::string>(std::move(answer));
  asio::async_write(m_socket, asio::buffer(*text),
                    [self = shared_from_this(), text, accepted](beast::error_code wec, std::size_t) {
                      if (wec || !accepted) return self->finish(CloseCause::ConnectionLost);
                      if (self->m_finished) return;
                      beast::error_code ignored;
                      self->m_socket.non_blocking(true, ignored);
                      self->m_open = true;
                      self->m_deadline.cancel();
                      self->m_handler.onOpen(self);
                      if (self->m_finished) return;
                      self->m_lastHeard = Clock::now();
                      self->tick();
                      if (self->parseFrames()) self->readNext();
                    });
}

// ---- reading ----------------------------------------------------------------------

void WsSession::readNext() {
  if (m_inStart == m_inEnd) {
    m_inStart = m_inEnd = 0;
  } else if (m_inStart > 0) {
    std::memmove(m_in.data(), m_in.data() + m_inStart, m_inEnd - m_inStart);
    m_inEnd -= m_inStart;
    m_inStart = 0;
  }
  if (m_inEnd == 0 && m_in.capacity() > 2 * m_readSize)
    std::vector<std::uint8_t>(m_readSize).swap(m_in);  // quiet again: the memory goes back
  else if (m_in.size() - m_inEnd < m_readSize)
    m_in.resize(m_inEnd + m_readSize);
  // asio tries the read at once and waits for the socket only when it finds
  // nothing: an empty read costs less than registering the wait again
  // (epoll_ctl), which a wait without the read does every time.
  m_socket.async_read_some(asio::buffer(m_in.data() + m_inEnd, m_in.size() - m_inEnd),
                           beast::bind_front_handler(&WsSession::onRead, shared_from_this()));
}

void WsSession::onRead(beast::error_code ec, std::size_t bytes) {
  if (m_finished) return;
  if (ec) {
    if (m_closing || !m_reading)
      finish(CloseCause::ClosedByServer);
    else
      finish(m_peerClosed ? CloseCause::ClientClosed : CloseCause::ConnectionLost);
    return;
  }
  if (!m_reading) return;  // an eject: nothing more is read
  m_lastHeard = Clock::now();
  if (bytes == m_in.size() - m_inEnd)
    m_readSize = std::min(2 * m_readSize, kLargestRead);
  else if (bytes < m_readSize / 4)
    m_readSize = std::max(m_readSize / 2, kSmallestRead);
  m_inEnd += bytes;
  if (parseFrames()) readNext();
}

bool WsSession::parseFrames() {
  while (m_reading && !m_finished && !m_handOffTo && !m_paused) {
    if (!m_inFrame) {
      const std::size_t available = m_inEnd - m_inStart;
      if (available < 2) break;
      const std::uint8_t* head = m_in.data() + m_inStart;
      std::uint64_t length = head[1] & 0x7f;
      const std::size_t lengthBytes = length == 126 ? 2 : length == 127 ? 8 : 0;
      const bool masked = (head[1] & 0x80) != 0;
      const std::size_t need = 2 + lengthBytes + (masked ? 4 : 0);
      if (available < need) break;
      if (lengthBytes) {
        length = 0;
        for (std::size_t i = 0; i < lengthBytes; ++i) length = (length << 8) | head[2 + i];
      }
      m_opcode = head[0] & 0x0f;
      m_fin = (head[0] & 0x80) != 0;
      if (head[0] & 0x70) return fail(websocket::close_code::protocol_error, "reserved bits set"), false;
      if (!masked) return fail(websocket::close_code::protocol_error, "client frames must be masked"), false;
      if (m_opcode >= Close) {
        if (m_opcode > Pong) return fail(websocket::close_code::protocol_error, "unknown opcode"), false;
        if (!m_fin || length > 125)
          return fail(websocket::close_code::protocol_error, "bad control frame"), false;
        m_control.clear();
      } else {
        if (m_opcode > Binary) return fail(websocket::close_code::protocol_error, "unknown opcode"), false;
        if (m_opcode == Continuation && !m_inMessage)
          return fail(websocket::close_code::protocol_error, "continuation without a message"), false;
        if (m_opcode != Continuation && m_inMessage)
          return fail(websocket::close_code::protocol_error, "message inside a fragmented message"), false;
        if (m_opcode != Continuation) {
          m_inMessage = true;
          m_text = m_opcode == Text;
          m_discarding = false;
          m_messageBytes = 0;
          m_message.clear();
        }
        if (length > m_limits.hardMessageBytes || m_messageBytes + length > m_limits.hardMessageBytes)
          return fail(websocket::close_code::too_big, "message over the hard size limit"), false;
        m_messageBytes += static_cast<std::size_t>(length);
        if (m_messageBytes > m_limits.maxMessageBytes && !m_discarding) {
          m_discarding = true;
          m_message.clear();
          m_message.shrink_to_fit();
        }
      }
      std::memcpy(m_mask, head + need - 4, 4);
      m_maskAt = 0;
      m_frameLeft = length;
      m_inStart += need;
      m_inFrame = true;

      // The usual case: a whole message in one frame, already read. It is
      // unmasked where it lies and handed over without a copy.
      if (m_opcode == Binary && m_fin && !m_discarding && m_inEnd - m_inStart >= length) {
        std::uint8_t* payload = m_in.data() + m_inStart;
        unmask(payload, static_cast<std::size_t>(length), m_mask, 0);
        m_inStart += static_cast<std::size_t>(length);
        m_inFrame = false;
        m_inMessage = false;
        if (!m_closing) m_handler.onMessage(*this, wire::ByteView(payload, static_cast<std::size_t>(length)));
        continue;
      }
    }
    const std::size_t take =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_frameLeft, m_inEnd - m_inStart));
    std::uint8_t* data = m_in.data() + m_inStart;
    const bool control = m_opcode >= Close;
    if (control || (!m_discarding && !m_text)) {
      unmask(data, take, m_mask, m_maskAt);
      auto& target = control ? m_control : m_message;
      target.insert(target.end(), data, data + take);
    }
    m_inStart += take;
    m_maskAt += take;
    m_frameLeft -= take;
    if (m_frameLeft > 0) break;  // the rest has not arrived yet
    m_inFrame = false;
    endFrame();
  }
  return m_reading && !m_finished && !m_handOffTo && !m_paused;
}

void WsSession::endFrame() {
  switch (m_opcode) {
    case Close: return onCloseFrame();
    case Ping:
      if (!m_closing) push(frame(Pong, m_control.data(), m_control.size()));
      return;
    case Pong: return onPong();
    default: break;
  }
  if (!m_fin) return;
  m_inMessage = false;
  if (m_closing) return;  // nothing more is answered once a close has begun
  if (m_discarding) {
    m_handler.onUnreadable(*this, wire::ErrorCode::MessageTooLarge,
                           fmt::format("message of {} bytes is over the limit of {} bytes", m_messageBytes,
                                       m_limits.maxMessageBytes));
  } else if (m_text) {
    m_handler.onUnreadable(*this, wire::ErrorCode::BadMessage,
                           "text frames are not read: send binary frames");
  } else {
    m_handler.onMessage(*this, wire::ByteView(m_message.data(), m_message.size()));
  }
  m_message.clear();
  if (m_message.capacity() > kKeptMessageBuffer) std::vector<std::uint8_t>().swap(m_message);
}

void WsSession::onCloseFrame() {
  m_peerClosed = true;
  if (m_closing) {
    // The answer to our own close.
    if (m_closeQueued && m_queue.empty()) finish(CloseCause::ClosedByServer);
    return;
  }
  if (m_control.size() == 1) return fail(websocket::close_code::protocol_error, "bad close frame");
  // Answer with the client's own code, then hang up.
  m_closing = true;
  m_reading = false;
  dropQueue(m_inFlight);
  m_closeQueued = true;
  push(frame(Close, m_control.data(), std::min<std::size_t>(m_control.size(), 2)));
  m_deadline.cancel();
  m_clientClosed = true;
  m_deadline.expires_after(kEjectGrace);
  m_deadline.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (!ec) self->finish(CloseCause::ClientClosed);
  });
}

void WsSession::fail(websocket::close_code code, const std::string& reason) {
  eject(code, reason, CloseCause::ClosedByServer);
}

// ---- writing ----------------------------------------------------------------------

void WsSession::send(SharedBytes bytes) {
  if (!m_open || m_closing || m_finished) return;
  const std::size_t size = bytes.size();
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
  push(std::move(bytes));
}

void WsSession::push(SharedBytes bytes) {
  const std::size_t size = bytes.size();
  m_budget.used.fetch_add(size, std::memory_order_relaxed);
  m_queuedBytes += size;
  m_pushedBytes += size;
  if (!m_unread) {
    m_unread = true;
    m_unreadSince = Clock::now();
  }
  m_queue.push_back(std::move(bytes));
  scheduleFlush();
}

// Writes wait for the end of the current turn of the loop, so that all the
// messages a turn queues for this connection leave in one write. The
// connections with something to write are gathered per thread and written
// by one task, rather than one task posted per connection.
namespace {
struct PendingFlushes {
  std::vector<std::shared_ptr<WsSession>> sessions;
  std::vector<std::shared_ptr<WsSession>> running;
};
thread_local PendingFlushes t_flushes;
}  // namespace

void WsSession::scheduleFlush() {
  if (m_writing || m_flushPosted || m_finished) return;
  m_flushPosted = true;
  PendingFlushes& pending = t_flushes;
  pending.sessions.push_back(shared_from_this());
  if (pending.sessions.size() > 1) return;  // the task is already posted
  asio::post(m_socket.get_executor(), [] {
    PendingFlushes& flushes = t_flushes;
    // Writes may queue more (a close answered, a member gone): those go in the next task.
    std::swap(flushes.running, flushes.sessions);
    for (const auto& session : flushes.running) {
      session->m_flushPosted = false;
      session->flush();
    }
    flushes.running.clear();
  });
}

void WsSession::flush() {
  if (m_writing || m_finished || m_handOffTo || m_queue.empty()) return;
  m_gather.clear();
  m_inFlight = std::min(m_queue.size(), kMaxGather);
  std::size_t total = 0;
  for (std::size_t i = 0; i < m_inFlight; ++i) {
    m_gather.push_back(asio::buffer(m_queue[i].data(), m_queue[i].size()));
    total += m_queue[i].size();
  }
  // Nearly every write goes whole at once: made here, it needs no operation
  // for the loop to start and complete. What the socket does not take waits.
  beast::error_code ec;
  if (!m_socket.non_blocking()) m_socket.non_blocking(true, ec);
  std::size_t sent = ec ? 0 : m_socket.send(m_gather, 0, ec);
  if (ec == asio::error::would_block || ec == asio::error::try_again) ec = {}, sent = 0;
  if (ec || sent == total) {
    m_writing = true;  // as if a write had been in flight, for onWrite
    return onWrite(ec, sent);
  }
  std::size_t skip = sent;
  std::size_t first = 0;
  while (skip >= m_gather[first].size()) skip -= m_gather[first++].size();
  m_gather.erase(m_gather.begin(), m_gather.begin() + static_cast<std::ptrdiff_t>(first));
  m_gather.front() += skip;
  m_writing = true;
  asio::async_write(m_socket, m_gather, beast::bind_front_handler(&WsSession::onWrite, shared_from_this()));
}

void WsSession::onWrite(beast::error_code ec, std::size_t) {
  m_writing = false;
  if (m_finished) return;
  if (ec) {
    finish(m_closing ? CloseCause::ClosedByServer : CloseCause::ConnectionLost);
    return;
  }
  for (std::size_t i = 0; i < m_inFlight; ++i) {
    const std::size_t size = m_queue.front().size();
    m_queue.pop_front();
    m_queuedBytes -= size;
    m_budget.used.fetch_sub(size, std::memory_order_relaxed);
  }
  if (m_traffic) m_traffic->count(m_traffic->framesOut, m_inFlight);
  m_inFlight = 0;
  if (m_handOffTo)
    detach();
  else if (!m_queue.empty())
    flush();
  else if (m_closeQueued)
    afterCloseSent();
}

void WsSession::dropQueue(std::size_t keep) {
  while (m_queue.size() > keep) {
    const std::size_t size = m_queue.back().size();
    m_queue.pop_back();
    m_queuedBytes -= size;
    m_budget.used.fetch_sub(size, std::memory_order_relaxed);
  }
}

// ---- moving to another thread --------------------------------------------------------

bool WsSession::handOff(asio::io_context& to, SessionHandler& handler, Arrival arrived) {
  if (!m_open || m_closing || m_finished || m_handOffTo) return false;
  m_handOffTo = &to;
  m_handOffHandler = &handler;
  m_arrived = std::move(arrived);
  // Posted: the message that asked for the move is still being handled.
  asio::post(m_socket.get_executor(), [self = shared_from_this()] { self->detach(); });
  return true;
}

void WsSession::detach() {
  if (m_finished) return;  // lost on the way: the service has already let go of it
  if (m_closing) return finish(CloseCause::ClosedByServer);  // thrown out while waiting
  if (m_writing) return;  // onWrite comes back here once the socket is ours alone
  beast::error_code ec;
  const auto protocol = m_socket.local_endpoint(ec).protocol();
  tcp::socket socket(*m_handOffTo);
  if (!ec) {
    const int fd = m_socket.release(ec);
    if (!ec) socket.assign(protocol, fd, ec);
  }
  if (ec) return finish(CloseCause::ConnectionLost);
  auto next = std::shared_ptr<WsSession>(new WsSession(std::move(socket), *this, *m_handOffHandler));
  // This session is spent: stray timer wake-ups find it finished, and its
  // service hears nothing more.
  m_finished = true;
  m_released = true;
  m_deadline.cancel();
  m_ticker.cancel();
  std::exchange(m_arrived, nullptr)(std::move(next));
}

void WsSession::resume() {
  if (m_finished || m_handOffTo) return;  // closed, or already moving on
  tick();
  if (!m_queue.empty()) scheduleFlush();
  if (!m_paused && parseFrames()) readNext();
}

void WsSession::resumeReading() {
  if (!m_paused) return;
  m_paused = false;
  // Posted: the answer that resumes it may come inside a handler of this session's thread.
  asio::post(m_socket.get_executor(), [self = shared_from_this()] {
    if (self->m_paused || self->m_finished || self->m_handOffTo || !self->m_open) return;
    if (self->parseFrames()) self->readNext();
  });
}

// ---- time limits --------------------------------------------------------------------

// One timer per connection, set for the next moment a limit could be
// reached rather than once per message. Silence: a ping after half the idle
// limit without a word, the close after the whole. Reading: a client that
// has not read what it was sent within the idle limit has stopped reading,
// even one that goes on sending (a write the socket does not take is the
// same, sooner or later). It is asked with a ping once what it was sent is
// half the limit old, so a client that reads and answers is never near it.
void WsSession::tick() {
  if (m_finished || m_closing) return;
  const Clock::time_point now = Clock::now();
  const auto idle = m_limits.idleTimeout;
  if (m_paused) m_lastHeard = now;  // what the client sent (a pong too) waits for us to read it
  if (now - m_lastHeard >= idle) return finish(CloseCause::TimedOut);
  if (m_unread && !m_paused && now - m_unreadSince >= idle)
    return eject(websocket::close_code::policy_error, "too slow: what it was sent went unread",
                 CloseCause::TooSlow);
  const bool quiet = now - m_lastHeard >= idle / 2;
  const bool behind = m_unread && now - m_unreadSince >= idle / 2;
  if ((quiet || behind) && !m_pingOut) ping(now);
  Clock::time_point next = m_lastHeard + (quiet ? idle : idle / 2);
  if (m_unread) next = std::min(next, m_unreadSince + (behind ? idle : idle / 2));
  watch(std::max(next, now + idle / 16));
}

void WsSession::ping(Clock::time_point now) {
  std::uint8_t payload[8];
  const std::uint64_t number = ++m_pingNumber;
  for (int i = 0; i < 8; ++i) payload[i] = static_cast<std::uint8_t>(number >> (56 - 8 * i));
  push(frame(Ping, payload, sizeof payload));
  m_pingOut = true;
  m_pingAt = now;
  m_pingCovers = m_pushedBytes;
}

void WsSession::onPong() {
  // Only the answer to our own last ping says what was read; a pong sent unasked says nothing.
  if (!m_pingOut || m_control.size() != 8) return;
  std::uint64_t number = 0;
  for (std::uint8_t byte : m_control) number = (number << 8) | byte;
  if (number != m_pingNumber) return;
  m_pingOut = false;
  if (m_pushedBytes == m_pingCovers)
    m_unread = false;
  else
    m_unreadSince = m_pingAt;  // what came after the ping is no older than it
}

void WsSession::watch(Clock::time_point at) {
  m_ticker.expires_at(at);
  m_ticker.async_wait([weak = weak_from_this()](beast::error_code ec) {
    if (ec) return;
    if (auto self = weak.lock()) self->tick();
  });
}

// ---- closing ------------------------------------------------------------------------

void WsSession::close(websocket::close_code code, const std::string& reason) {
  beginClose(code, reason, kCloseGrace);
}

void WsSession::eject(websocket::close_code code, const std::string& reason, CloseCause cause) {
  if (!m_open || m_closing || m_finished) return;
  m_reading = false;
  beginClose(code, reason, kEjectGrace);
  // Posted: this may be called while a service walks its members.
  asio::post(m_socket.get_executor(), [self = shared_from_this(), cause] { self->release(cause); });
}

void WsSession::beginClose(websocket::close_code code, const std::string& reason, Millis grace) {
  if (!m_open || m_closing || m_finished) return;
  m_closing = true;
  // Thrown out: keep only what is being written, the rest will never be
  // read. An orderly close sends what this turn queued (a last Error).
  if (!m_reading) dropQueue(m_inFlight);
  m_closeQueued = true;
  push(closeFrame(code, reason));
  m_deadline.cancel();
  // Holds the session: the socket is shut at the end of the grace even when
  // the service has already let go of it.
  m_deadline.expires_after(grace);
  m_deadline.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (!ec) self->finish(CloseCause::ClosedByServer);
  });
}

void WsSession::afterCloseSent() {
  if (m_peerClosed) return finish(m_clientClosed ? CloseCause::ClientClosed : CloseCause::ClosedByServer);
  // Our close is out: no more bytes from us. The client's answer (or the
  // grace timer) ends the session.
  beast::error_code ignored;
  m_socket.shutdown(tcp::socket::shutdown_send, ignored);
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
  if (m_arrived) std::exchange(m_arrived, nullptr)(nullptr);  // lost while moving
  m_deadline.cancel();
  m_ticker.cancel();
  dropQueue(0);
  beast::error_code ignored;
  m_socket.shutdown(tcp::socket::shutdown_both, ignored);
  m_socket.close(ignored);
  release(cause);
}

}  // namespace ludo::server
