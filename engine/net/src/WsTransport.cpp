#include "WsTransport.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/error.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace ludo::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
// Far above anything the services send; it only stops a broken stream from eating memory.
constexpr std::size_t kMaxIncomingMessage = 8 * 1024 * 1024;
}  // namespace

// One connection attempt and its life. Handlers hold it by shared pointer;
// everything runs inside WsTransport::poll(), so `owner` is always alive
// when a handler runs.
struct WsTransport::Connection : std::enable_shared_from_this<Connection> {
  // Only stores its arguments. The first step is in start() because shared_from_this() works only
  // once a shared pointer owns the object.
  Connection(asio::io_context& io, WsTransport& transport, const ClientSettings& s)
      : owner(transport), resolver(io), ws(io), settings(s) {}

  void start() {
    // A longer message makes the read fail, so it ends the connection through onRead().
    ws.read_message_max(kMaxIncomingMessage);
    resolver.async_resolve(
        settings.host, std::to_string(settings.port),
        [self = shared_from_this()](beast::error_code ec, const tcp::resolver::results_type& r) {
          self->onResolved(ec, r);
        });
  }

  void onResolved(beast::error_code ec, const tcp::resolver::results_type& results) {
    if (finished) return;
    if (ec)
      return finish(DisconnectCause::ConnectFailed, "cannot resolve " + settings.host + ": " + ec.message());
    for (const auto& entry : results) endpoints.push_back(entry.endpoint());
    if (endpoints.empty()) return finish(DisconnectCause::ConnectFailed, settings.host + " has no address");
    connectNext();
  }

  // Each address of the name in turn, each with the whole connect limit: one that does not
  // answer leaves the others their chance.
  void connectNext() {
    beast::get_lowest_layer(ws).expires_after(settings.connectTimeout);
    beast::get_lowest_layer(ws).async_connect(
        endpoints[next], [self = shared_from_this()](beast::error_code e) { self->onConnected(e); });
  }

  // An address that refused, or did not answer in time, before the WebSocket was open.
  void failAttempt(const std::string& why) {
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().close(ignored);
    if (++next < endpoints.size()) return connectNext();
    std::string where = endpoints.size() > 1 ? " (all " + std::to_string(endpoints.size()) +
                                                   " addresses of " + settings.host + " tried)"
                                             : "";
    finish(DisconnectCause::ConnectFailed, why + where);
  }

  void onConnected(beast::error_code ec) {
    if (finished) return;
    if (ec) return failAttempt(ec.message());
    beast::get_lowest_layer(ws).expires_never();
    beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ec);
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = settings.connectTimeout;
    timeouts.idle_timeout = settings.idleTimeout;
    timeouts.keep_alive_pings = true;
    ws.set_option(timeouts);
    ws.async_handshake(settings.host + ":" + std::to_string(settings.port), "/",
                       [self = shared_from_this()](beast::error_code e) { self->onHandshake(e); });
  }

  void onHandshake(beast::error_code ec) {
    if (finished) return;
    if (ec) return failAttempt("WebSocket handshake failed: " + ec.message());
    open = true;
    ws.binary(true);
    owner.m_events.push_back({Event::Kind::Opened, {}, DisconnectCause::None, {}});
    readNext();
    // Messages sent while connecting go out now.
    if (!queue.empty())
      writeNext();
    else if (closing)
      sendClose();
  }

  void readNext() {
    ws.async_read(buffer,
                  [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
  }

  void onRead(beast::error_code ec) {
    if (finished) return;
    if (ec) {
      if (closing)
        finish(DisconnectCause::ClientDisconnect, "");
      else if (ws.reason().code == websocket::close_code::going_away)
        // the service said it is going away, however the connection then ended
        finish(DisconnectCause::ServerShutdown, std::string(ws.reason().reason.c_str()));
      else if (ec == websocket::error::closed)
        finish(DisconnectCause::ServerClosed, std::string(ws.reason().reason.c_str()));
      else if (ec == beast::error::timeout)
        finish(DisconnectCause::Timeout, "the service stopped answering");
      else
        finish(DisconnectCause::NetworkError, ec.message());
      return;
    }
    auto data = buffer.cdata();
    const auto* begin = static_cast<const std::uint8_t*>(data.data());
    owner.m_events.push_back(
        {Event::Kind::Message, wire::Bytes(begin, begin + data.size()), DisconnectCause::None, {}});
    buffer.clear();
    readNext();
  }

  void send(wire::Bytes bytes) {
    if (closing || finished) return;
    queue.push_back(std::move(bytes));
    // While a write is running the message only joins the queue, and onWritten() picks it up.
    // Before the handshake it waits for onHandshake().
    if (open && !writing) writeNext();
  }

  void writeNext() {
    writing = true;
    // The front element stays in the queue until onWritten(), because the write reads its memory
    // directly.
    ws.async_write(asio::buffer(queue.front()),
                   [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onWritten(ec); });
  }

  void onWritten(beast::error_code ec) {
    writing = false;
    if (finished) return;
    if (ec) return finish(DisconnectCause::NetworkError, ec.message());
    queue.pop_front();
    if (!queue.empty())
      writeNext();
    else if (closing)
      sendClose();
  }

  void close() {
    if (closing || finished) return;
    // Set before anything else so that send() takes no more messages and the queue can run empty.
    closing = true;
    // With no handshake done there is nobody to send a close to, so the attempt ends here and the
    // next poll() reports it.
    if (!open) return finish(DisconnectCause::ClientDisconnect, "");
    if (!writing) sendClose();  // otherwise the write loop closes once the queue is empty
  }

  void sendClose() {
    if (closeSent) return;
    closeSent = true;
    // The read loop ends when the service answers the close.
    ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code ec) {
      // On success the end is left to onRead(). If both report, finish() ignores the second.
      if (ec) self->finish(DisconnectCause::ClientDisconnect, "");
    });
  }

  void finish(DisconnectCause cause, std::string reason) {
    if (finished) return;
    // Set before the cancel and close below, whose aborted handlers then see it and return without
    // reporting a second end.
    finished = true;
    resolver.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().close(ignored);
    owner.connectionFinished(this, cause, std::move(reason));
  }

  WsTransport& owner;
  tcp::resolver resolver;
  websocket::stream<beast::tcp_stream> ws;
  beast::flat_buffer buffer;
  std::deque<wire::Bytes> queue;  // references to elements stay valid while more are added
  ClientSettings settings;
  std::vector<tcp::endpoint> endpoints;  // what the host name resolved to
  std::size_t next = 0;                  // the one being tried
  // Set once the handshake succeeds and never cleared; finished marks the end instead.
  bool open = false;
  bool writing = false;
  bool closing = false;
  bool closeSent = false;
  bool finished = false;
};

WsTransport::WsTransport() = default;

WsTransport::~WsTransport() {
  if (m_connection) {
    beast::error_code ignored;
    beast::get_lowest_layer(m_connection->ws).socket().close(ignored);
  }
  // Pending handlers are destroyed with m_io without running.
}

void WsTransport::open(const ClientSettings& settings) {
  if (m_connection) return;
  m_connection = std::make_shared<Connection>(m_io, *this, settings);
  m_connection->start();
}

// A local hold keeps the connection alive while it reports its own end.
void WsTransport::send(wire::Bytes bytes) {
  if (std::shared_ptr<Connection> c = m_connection) c->send(std::move(bytes));
}

void WsTransport::close() {
  if (std::shared_ptr<Connection> c = m_connection) c->close();
}

void WsTransport::connectionFinished(Connection* connection, DisconnectCause cause, std::string reason) {
  // The comparison keeps one connection's end from dropping another. Once reset, isActive() is
  // false, even before the caller has seen the Closed event.
  if (m_connection.get() == connection) m_connection.reset();
  m_events.push_back({Event::Kind::Closed, {}, cause, std::move(reason)});
}

void WsTransport::poll(std::vector<Event>& events) {
  // An io_context that ran out of work stays stopped, and poll() on it would return without
  // running anything.
  m_io.restart();
  m_io.poll();
  for (Event& e : m_events) events.push_back(std::move(e));
  m_events.clear();
}

}  // namespace ludo::net
