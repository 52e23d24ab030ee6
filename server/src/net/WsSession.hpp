#pragma once
// One WebSocket connection of either service: binary messages in, a queue of
// encoded messages out, pings and time limits from Beast.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "Settings.hpp"
#include "ludo/wire/Codec.hpp"

namespace ludo::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

using SessionId = std::uint64_t;
// One encoding of a message shared by every connection it goes to.
using SharedBytes = std::shared_ptr<const wire::Bytes>;

enum class CloseCause {
  ClientClosed,    // the client closed the WebSocket
  ConnectionLost,  // the TCP connection broke
  TimedOut,        // nothing arrived within the idle limit, pings included
  TooSlow,         // it stopped reading: its queue overflowed or a write stayed blocked
  ClosedByServer,  // we closed it: shutdown, abuse, a message over the hard limit
};

// Unsent bytes of every connection of the process together, held under one cap.
struct SendBudget {
  explicit SendBudget(std::size_t cap) : limit(cap) {}
  const std::size_t limit;
  std::atomic<std::size_t> used{0};
};

class WsSession;

// What a service does with its connections. Every call comes on the
// service's own thread.
class SessionHandler {
 public:
  virtual ~SessionHandler() = default;
  virtual void onOpen(const std::shared_ptr<WsSession>& session) = 0;
  virtual void onMessage(WsSession& session, wire::ByteView bytes) = 0;
  // A message was dropped unread (too large, or a text frame); the connection stays up.
  virtual void onUnreadable(WsSession& session, wire::ErrorCode code, const std::string& reason) = 0;
  // The last call for a session; it sends nothing more.
  virtual void onClose(WsSession& session, CloseCause cause) = 0;
};

class WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(tcp::socket socket, SessionId id, const ConnectionLimits& limits, SendBudget& budget,
            SessionHandler& handler);

  void start();

  SessionId id() const { return m_id; }
  const std::string& remote() const { return m_remote; }

  void send(SharedBytes bytes);
  // Stops reading, sends what is already being written, then closes with the
  // code and reason; the socket is shut after a grace whatever the peer does.
  void close(websocket::close_code code, const std::string& reason);
  // The same, and the service lets go of the connection on the next turn of
  // the loop rather than when the socket is gone: for abuse and slow readers.
  void eject(websocket::close_code code, const std::string& reason, CloseCause cause);

  // Closes the session unless cancelled in time (used for the Hello deadline).
  void startDeadline(Millis after, std::string reason);
  void cancelDeadline();

 private:
  void onAccept(beast::error_code ec);
  void readNext();
  void onRead(beast::error_code ec, std::size_t bytes);
  void writeNext();
  void onWrite(beast::error_code ec, std::size_t bytes);
  void beginClose(websocket::close_code code, const std::string& reason, Millis grace);
  void startClosing();
  void watchWrite();
  void dropQueue(std::size_t keep);
  void release(CloseCause cause);
  void finish(CloseCause cause);

  websocket::stream<beast::tcp_stream> m_ws;
  SessionId m_id;
  const ConnectionLimits& m_limits;
  SendBudget& m_budget;
  SessionHandler& m_handler;
  std::string m_remote;
  asio::steady_timer m_deadline;  // Hello, then the close grace
  asio::steady_timer m_writeWatch;
  std::chrono::steady_clock::time_point m_writeStarted;
  bool m_watching = false;

  beast::flat_buffer m_buffer;
  std::size_t m_messageBytes = 0;  // of the message being read
  bool m_discarding = false;       // the message being read is over the limit

  std::deque<SharedBytes> m_queue;
  std::size_t m_queuedBytes = 0;
  bool m_writing = false;

  bool m_open = false;
  bool m_closing = false;
  bool m_closeSent = false;
  bool m_finished = false;
  bool m_released = false;  // the handler had its onClose
  websocket::close_reason m_closeReason;
};

}  // namespace ludo::server
