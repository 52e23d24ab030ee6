/*
 * Drives one WebSocket connection from the test's own thread: connect() starts a read that renews
 * itself after every message, and runUntil() turns the io_context so that this read can progress.
 * Messages pile up in m_received, from which receive() takes the oldest, and nextRooms() and
 * nextChat() decode it. A failed read sets m_closed, after which the send methods do nothing.
 * connect() comes first, as the other methods work on the stream it makes.
 */
#include "tests/server/support/WireClient.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket/error.hpp>

namespace ludo::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

WireClient::~WireClient() {
  if (m_ws) {
    beast::error_code ignored;
    // Only the TCP socket is closed; no WebSocket close frame is sent, so tearing down never waits
    // for the service.
    beast::get_lowest_layer(*m_ws).socket().close(ignored);
  }
}

bool WireClient::runUntil(std::chrono::milliseconds timeout, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  m_io.restart();
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    m_io.run_one_until(deadline);
    // A context that ran out of work stays stopped, and without restart() later runs would return
    // at once.
    if (m_io.stopped()) m_io.restart();
  }
  return true;
}

bool WireClient::connect(std::uint16_t port, std::chrono::milliseconds timeout) {
  m_ws.emplace(m_io);
  bool finished = false;
  beast::error_code result;
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
  beast::get_lowest_layer(*m_ws).async_connect(endpoint, [&](beast::error_code ec) {
    if (ec) {
      result = ec;
      finished = true;
      return;
    }
    m_ws->async_handshake("127.0.0.1:" + std::to_string(port), "/", [&](beast::error_code hs) {
      result = hs;
      finished = true;
    });
  });
  if (!runUntil(timeout, [&] { return finished; }) || result) return false;
  m_ws->binary(true);
  readNext();
  return true;
}

void WireClient::readNext() {
  m_reading = true;
  m_ws->async_read(m_buffer, [this](beast::error_code ec, std::size_t) {
    m_reading = false;
    if (ec) {
      m_closed = true;
      // The peer's close frame is what carries a code; after a reset or another error m_closeCode
      // stays 0.
      if (ec == websocket::error::closed) m_closeCode = m_ws->reason().code;
      return;
    }
    auto data = m_buffer.cdata();
    const auto* begin = static_cast<const std::uint8_t*>(data.data());
    m_received.emplace_back(begin, begin + data.size());
    // The bytes were copied out above. Left in the buffer, they would become the start of the next
    // message.
    m_buffer.clear();
    readNext();
  });
}

void WireClient::sendBytes(const wire::Bytes& bytes, bool binary) {
  if (!m_ws || m_closed) return;
  bool done = false;
  m_ws->binary(binary);
  // Writing asynchronously lets the pending read run meanwhile, so incoming messages are queued
  // and pings answered while this waits.
  m_ws->async_write(asio::buffer(bytes), [&](beast::error_code, std::size_t) { done = true; });
  runUntil(5s, [&] { return done; });
  m_ws->binary(true);
}

bool WireClient::sendWithoutReading(const wire::rooms::ClientMessage& m) {
  if (!m_ws || m_closed) return false;
  beast::error_code ec;
  // A blocking write does not run m_io, so the handler of the pending read gets no turn.
  m_ws->write(asio::buffer(wire::rooms::encode(m)), ec);
  return !ec;
}

void WireClient::sendRaw(const wire::Bytes& bytes) {
  if (!m_ws || m_closed) return;
  beast::error_code ignored;
  asio::write(beast::get_lowest_layer(*m_ws).socket(), asio::buffer(bytes), ignored);
}

void WireClient::sendTogether(const std::vector<wire::rooms::ClientMessage>& messages) {
  wire::Bytes frames;
  for (const auto& message : messages) {
    const wire::Bytes payload = wire::rooms::encode(message);
    frames.push_back(0x82);  // one whole binary frame
    if (payload.size() < 126) {
      // The high bit marks the payload as masked, which a client's frames must be. A payload of 5
      // bytes gives 0x85; one of 300 gives 0xFE, then 0x01 0x2C. Two length bytes reach 65535 at
      // most.
      frames.push_back(static_cast<std::uint8_t>(0x80 | payload.size()));
    } else {
      frames.push_back(0x80 | 126);
      frames.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
      frames.push_back(static_cast<std::uint8_t>(payload.size()));
    }
    frames.insert(frames.end(), 4, 0);  // a mask of zeros leaves the payload as it is
    frames.insert(frames.end(), payload.begin(), payload.end());
  }
  sendRaw(frames);
}

void WireClient::sendFragments(const wire::Bytes& bytes, std::size_t pieces) {
  if (!m_ws || m_closed || pieces == 0) return;
  // Rounded up, so the pieces cover the whole message: 10 bytes in 4 pieces give 3, 3, 3 and 1.
  // With 5 bytes the step is 2 and the pieces are 2, 2, 1 and an empty one, which the clamping
  // below allows for.
  const std::size_t step = (bytes.size() + pieces - 1) / pieces;
  for (std::size_t start = 0, i = 0; i < pieces; ++i, start += step) {
    std::size_t begin = std::min(start, bytes.size());
    std::size_t end = std::min(start + step, bytes.size());
    bool done = false;
    bool failed = false;
    // Only the last piece carries the final flag, which is what joins the pieces into one message.
    m_ws->async_write_some(i + 1 == pieces, asio::buffer(bytes.data() + begin, end - begin),
                           [&](beast::error_code ec, std::size_t) {
                             failed = static_cast<bool>(ec);
                             done = true;
                           });
    runUntil(5s, [&] { return done; });
    if (failed) return;
  }
}

std::optional<wire::Bytes> WireClient::receive(std::chrono::milliseconds timeout) {
  runUntil(timeout, [this] { return !m_received.empty() || m_closed; });
  // Messages that came before a close are still handed out; a closed connection gives nothing only
  // once the queue is empty.
  if (m_received.empty()) return std::nullopt;
  wire::Bytes bytes = std::move(m_received.front());
  m_received.pop_front();
  return bytes;
}

std::optional<wire::rooms::ServerMessage> WireClient::nextRooms(std::chrono::milliseconds timeout) {
  auto bytes = receive(timeout);
  if (!bytes) return std::nullopt;
  auto decoded = wire::rooms::decodeServerMessage(*bytes);
  EXPECT_TRUE(decoded) << "the service sent an unreadable message: " << decoded.failure.reason;
  return decoded.message;
}

std::optional<wire::chat::ServerMessage> WireClient::nextChat(std::chrono::milliseconds timeout) {
  auto bytes = receive(timeout);
  if (!bytes) return std::nullopt;
  auto decoded = wire::chat::decodeServerMessage(*bytes);
  EXPECT_TRUE(decoded) << "the service sent an unreadable message: " << decoded.failure.reason;
  return decoded.message;
}

bool WireClient::waitClosed(std::chrono::milliseconds timeout) {
  // Reading on discards what arrives meanwhile.
  return runUntil(timeout, [this] {
    m_received.clear();
    return m_closed;
  });
}

void WireClient::abort() {
  if (!m_ws) return;
  auto& socket = beast::get_lowest_layer(*m_ws).socket();
  beast::error_code ignored;
  // Linger with zero seconds makes close() send a reset instead of the usual FIN.
  socket.set_option(asio::socket_base::linger(true, 0), ignored);
  socket.close(ignored);
  m_closed = true;
}

std::string WireClient::helloRooms(const std::string& name, const std::string& version) {
  send(wire::rooms::Hello{1, "ludo", version, "", name, ""});
  wire::Welcome welcome = expectRooms<wire::Welcome>();
  m_credential = {welcome.userId, welcome.token};
  return welcome.userId;
}

std::string WireClient::helloRoomsAs(const Credential& credential, const std::string& name,
                                     const std::string& version) {
  send(wire::rooms::Hello{1, "ludo", version, credential.userId, name, credential.token});
  m_credential = credential;
  return expectRooms<wire::Welcome>().userId;
}

std::string WireClient::helloChat(const Credential& credential, const std::string& version) {
  send(wire::chat::Hello{1, "ludo", version, credential.userId, credential.token});
  m_credential = credential;
  return expectChat<wire::Welcome>().userId;
}

Credential issueCredential(std::uint16_t roomsPort, const std::string& name) {
  WireClient client;
  EXPECT_TRUE(client.connect(roomsPort));
  client.helloRooms(name);
  return client.credential();
}

}  // namespace ludo::testing
