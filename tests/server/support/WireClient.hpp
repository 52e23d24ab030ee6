#pragma once
// A bare WebSocket client for the server's tests: sends any bytes, frames or
// messages and reads what comes back, each wait bounded. It reads only while
// a test waits on it, so a client left alone answers no pings, like a
// phone that froze.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ludo/wire/Codec.hpp"

namespace ludo::testing {

using namespace std::chrono_literals;

// A user id and the token the rooms service issued with it.
struct Credential {
  std::string userId;
  std::string token;
};

class WireClient {
 public:
  WireClient() = default;
  ~WireClient();

  // Connects and completes the WebSocket handshake.
  bool connect(std::uint16_t port, std::chrono::milliseconds timeout = 5s);

  void sendBytes(const wire::Bytes& bytes, bool binary = true);
  void send(const wire::rooms::ClientMessage& m) { sendBytes(wire::rooms::encode(m)); }
  void send(const wire::chat::ClientMessage& m) { sendBytes(wire::chat::encode(m)); }
  // Sends without reading anything meanwhile, like a client whose reading
  // froze while its sending goes on; false once the connection is gone.
  bool sendWithoutReading(const wire::rooms::ClientMessage& m);
  // Writes bytes to the TCP connection as they are, past the WebSocket framing.
  void sendRaw(const wire::Bytes& bytes);
  // Sends several messages in one write, so that the service reads them together.
  void sendTogether(const std::vector<wire::rooms::ClientMessage>& messages);
  // Sends one binary message split into `pieces` WebSocket frames.
  void sendFragments(const wire::Bytes& bytes, std::size_t pieces);

  // The next message, or nothing when none came in time or the connection closed.
  std::optional<wire::Bytes> receive(std::chrono::milliseconds timeout = 3s);
  std::optional<wire::rooms::ServerMessage> nextRooms(std::chrono::milliseconds timeout = 3s);
  std::optional<wire::chat::ServerMessage> nextChat(std::chrono::milliseconds timeout = 3s);

  // Waits for a message of type T, skipping others; fails the test when none comes.
  template <class T>
  T expectRooms(std::chrono::milliseconds timeout = 3s) {
    return expect<T, wire::rooms::ServerMessage>(timeout, [this](auto t) { return nextRooms(t); });
  }
  template <class T>
  T expectChat(std::chrono::milliseconds timeout = 3s) {
    return expect<T, wire::chat::ServerMessage>(timeout, [this](auto t) { return nextChat(t); });
  }

  // Waits until the service closes the connection; true when it did.
  bool waitClosed(std::chrono::milliseconds timeout = 3s);
  bool closed() const { return m_closed; }
  // The close code the service sent, 0 when none.
  int closeCode() const { return m_closeCode; }

  // Drops the TCP connection at once, without a WebSocket close (RST).
  void abort();

  // Hello as a new device shown as `name`, then the Welcome: the user id the service issued
  // (credential() holds it with its token).
  std::string helloRooms(const std::string& name, const std::string& version = "0.1");
  // Hello with an identity issued before (a device coming back), then the Welcome.
  std::string helloRoomsAs(const Credential& credential, const std::string& name = "",
                           const std::string& version = "0.1");
  // Hello to the chat service with an identity the rooms service issued.
  std::string helloChat(const Credential& credential, const std::string& version = "0.1");
  const Credential& credential() const { return m_credential; }

 private:
  template <class T, class Variant, class Next>
  T expect(std::chrono::milliseconds timeout, Next next) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      std::optional<Variant> m = next(left);
      if (!m) break;
      if (auto* wanted = std::get_if<T>(&*m)) return *wanted;
    }
    ADD_FAILURE() << "no " << wire::opName(T::op) << " arrived in time";
    return T{};
  }
  void readNext();
  bool runUntil(std::chrono::milliseconds timeout, const std::function<bool()>& done);

  boost::asio::io_context m_io{1};
  std::optional<boost::beast::websocket::stream<boost::beast::tcp_stream>> m_ws;
  boost::beast::flat_buffer m_buffer;
  std::deque<wire::Bytes> m_received;
  bool m_reading = false;
  bool m_closed = false;
  int m_closeCode = 0;
  Credential m_credential;
};

// An identity issued by the rooms service on `roomsPort` to a device named `name` (its
// connection closed again), for a test that speaks to the chat service first.
Credential issueCredential(std::uint16_t roomsPort, const std::string& name = "Guest");

}  // namespace ludo::testing
