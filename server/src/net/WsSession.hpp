#pragma once
// One WebSocket connection of either service. Beast reads the opening HTTP
// request; the frames after it are read and written here, so that one read
// takes in everything that has arrived, every message queued in a turn of
// the loop leaves in one gathered write, and one timer per connection keeps
// the time limits.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Settings.hpp"
#include "ludo/wire/Codec.hpp"
#include "net/Frame.hpp"
#include "net/Traffic.hpp"

namespace ludo::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

using SessionId = std::uint64_t;

enum class CloseCause {
  ClientClosed,    // the client closed the WebSocket
  ConnectionLost,  // the TCP connection broke
  TimedOut,        // nothing arrived within the idle limit, pings included
  TooSlow,         // it stopped reading: its queue overflowed or a write stayed blocked
  ClosedByServer,  // we closed it: shutdown, abuse, broken framing, a message over the hard limit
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
  // Where its sessions count what they do; none: not counted.
  virtual Traffic* traffic() { return nullptr; }
};

class WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(tcp::socket socket, SessionId id, const ConnectionLimits& limits, SendBudget& budget,
            SessionHandler& handler);

  void start();

  SessionId id() const { return m_id; }
  const std::string& remote() const { return m_remote; }
  Traffic* traffic() const { return m_traffic; }

  // What the service keeps for this connection, so a message finds it
  // without a lookup; null until the service sets it.
  void* context = nullptr;

  /// Queues a message from frameMessage(); it leaves with the others of this turn.
  void send(SharedBytes bytes);
  // Stops taking messages, sends what is already being written, then closes
  // with the code and reason; the socket is shut after a grace whatever the
  // peer does.
  void close(websocket::close_code code, const std::string& reason);
  // The same without reading anything more, and the service lets go of the
  // connection on the next turn of the loop rather than when the socket is
  // gone: for abuse and slow readers.
  void eject(websocket::close_code code, const std::string& reason, CloseCause cause);

  // Closes the session unless cancelled in time (used for the Hello deadline).
  void startDeadline(Millis after, std::string reason);
  void cancelDeadline();

  /// Moves the connection to another event loop, for a service spread over threads.
  // Reading stops after the message being handled; once no write is in
  // flight, the socket, the unread input and the queued output go to a new
  // session on `to`, handed to `arrived` (still on this thread), or null if
  // the connection ends first. The handler here hears nothing more of it.
  // False when the session is closing.
  using Arrival = std::function<void(std::shared_ptr<WsSession>)>;
  bool handOff(asio::io_context& to, SessionHandler& handler, Arrival arrived);
  /// Starts a session that arrived by handOff, on its new thread, once its service holds it.
  void resume();

  /// Hands the service no more messages until resumeReading(), for a request
  /// whose answer comes from elsewhere (the order of a client's requests
  /// holds); meanwhile the client's silence does not count against it.
  void pauseReading() { m_paused = true; }
  void resumeReading();

 private:
  using Clock = std::chrono::steady_clock;

  // The continuation of `from` on the socket's event loop.
  WsSession(tcp::socket socket, WsSession& from, SessionHandler& handler);
  void detach();

  void onRequest(beast::error_code ec, std::size_t bytes);
  void readNext();
  void onRead(beast::error_code ec, std::size_t bytes);
  // Takes every whole frame out of the input; false when the session must stop reading.
  bool parseFrames();
  void endFrame();
  void onCloseFrame();
  void fail(websocket::close_code code, const std::string& reason);

  void push(SharedBytes bytes);
  void scheduleFlush();
  void flush();
  void onWrite(beast::error_code ec, std::size_t bytes);
  void dropQueue(std::size_t keep);

  void tick();
  void ping(Clock::time_point now);
  void onPong();
  void watch(Clock::time_point at);
  void beginClose(websocket::close_code code, const std::string& reason, Millis grace);
  void afterCloseSent();
  void release(CloseCause cause);
  void finish(CloseCause cause);

  tcp::socket m_socket;
  SessionId m_id;
  const ConnectionLimits& m_limits;
  SendBudget& m_budget;
  SessionHandler& m_handler;
  Traffic* m_traffic;  // the handler's
  std::string m_remote;
  asio::steady_timer m_deadline;  // handshake, Hello, then the close grace
  asio::steady_timer m_ticker;    // pings, silence and what went unread

  // The opening request.
  beast::flat_buffer m_requestBuffer;
  std::unique_ptr<beast::http::request_parser<beast::http::empty_body>> m_request;

  // Input and the frame being read.
  std::vector<std::uint8_t> m_in;
  std::size_t m_readSize = 2 * 1024;  // what the next read is offered at least
  std::size_t m_inStart = 0;
  std::size_t m_inEnd = 0;
  bool m_inFrame = false;
  std::uint8_t m_opcode = 0;
  bool m_fin = false;
  std::uint64_t m_frameLeft = 0;
  std::uint8_t m_mask[4] = {0, 0, 0, 0};
  std::size_t m_maskAt = 0;
  std::vector<std::uint8_t> m_control;  // payload of the control frame being read
  // The message being read, when it spans frames or reads.
  bool m_inMessage = false;
  bool m_text = false;
  bool m_discarding = false;  // over the size limit: read to its end and dropped
  std::size_t m_messageBytes = 0;
  std::vector<std::uint8_t> m_message;

  // Output: whole frames, the first m_inFlight of them being written.
  std::deque<SharedBytes> m_queue;
  std::vector<asio::const_buffer> m_gather;
  std::size_t m_inFlight = 0;
  std::size_t m_queuedBytes = 0;
  bool m_writing = false;
  bool m_flushPosted = false;

  // Time limits. When the client was last heard; and what it has read of
  // what we sent, learnt from the pong to our last ping (its answer comes
  // only once the client has read everything sent before the ping).
  Clock::time_point m_lastHeard;
  bool m_pingOut = false;          // a ping awaits its pong
  std::uint64_t m_pingNumber = 0;  // its payload, so that no other pong counts
  Clock::time_point m_pingAt;
  std::uint64_t m_pushedBytes = 0;  // every byte queued, ever
  std::uint64_t m_pingCovers = 0;   // ... up to and with the ping
  bool m_unread = false;            // something sent is not known to be read
  Clock::time_point m_unreadSince;  // the oldest such byte was queued no earlier

  bool m_open = false;
  bool m_closing = false;  // no more messages either way
  bool m_reading = true;   // false once an eject or a failure stops reading
  bool m_paused = false;   // pauseReading(): no read is under way
  bool m_closeQueued = false;
  bool m_peerClosed = false;    // the client sent its close frame
  bool m_clientClosed = false;  // ... and it came first
  bool m_finished = false;
  bool m_released = false;  // the handler had its onClose

  // A hand-off under way: where to, and who takes the new session.
  asio::io_context* m_handOffTo = nullptr;
  SessionHandler* m_handOffHandler = nullptr;
  Arrival m_arrived;
};

}  // namespace ludo::server
