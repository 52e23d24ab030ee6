#pragma once
// A WebSocket client connection that does its network work only inside
// poll(), on the caller's thread: no threads of its own, no locks. Beast
// serves it on the desktop (WsTransport.cpp); in the browser build the
// page's WebSocket does (WsTransportBrowser.cpp) and poll() hands on what
// the page delivered between frames.

#ifndef __EMSCRIPTEN__
#include <boost/asio/io_context.hpp>
#endif

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ludo/net/NetTypes.hpp"
#include "ludo/wire/Codec.hpp"

namespace ludo::net {

class WsTransport {
 public:
  struct Event {
    enum class Kind { Opened, Message, Closed } kind;
    wire::Bytes bytes;
    DisconnectCause cause = DisconnectCause::None;
    std::string reason;
  };

  WsTransport();
  ~WsTransport();
  WsTransport(const WsTransport&) = delete;
  WsTransport& operator=(const WsTransport&) = delete;

  // Starts connecting; an Opened or Closed event follows from poll().
  void open(const ClientSettings& settings);
  void send(wire::Bytes bytes);
  // Sends what is queued, then closes; a Closed event follows.
  void close();
  bool isActive() const { return m_connection != nullptr; }

  // Runs whatever network work is ready, without blocking, and appends what happened.
  void poll(std::vector<Event>& events);

#ifdef __EMSCRIPTEN__
  // The page's socket callbacks report here; they are not for callers.
  struct Connection;
  void connectionOpened(Connection* connection);
  void connectionMessage(Connection* connection, wire::Bytes bytes);
  void connectionFinished(Connection* connection, DisconnectCause cause, std::string reason);

 private:
  static void dropSocket(Connection& connection);
#else
 private:
  struct Connection;
  void connectionFinished(Connection* connection, DisconnectCause cause, std::string reason);
#endif

#ifndef __EMSCRIPTEN__
  // Declared first so that it goes last: its pending handlers hold the connection.
  boost::asio::io_context m_io{1};
#endif
  std::shared_ptr<Connection> m_connection;
  std::vector<Event> m_events;
};

// The end of a connection, as a client's inbox holds it.
struct TransportClosed {
  DisconnectCause cause;
  std::string reason;
};

// Runs the transport and queues what arrived, in order: each message decoded
// (one that cannot be read becomes an Error the client reports, never acts
// on), and the connection's end with `closeCause` when the client knows
// better why. `onOpened` sends the Hello.
template <class ServerMessage, class Inbox, class Decode, class OnOpened>
void collect(WsTransport& transport, std::vector<WsTransport::Event>& events, Inbox& inbox,
             std::optional<DisconnectCause>& closeCause, Decode decode, OnOpened onOpened) {
  events.clear();
  transport.poll(events);
  for (WsTransport::Event& e : events) {
    switch (e.kind) {
      case WsTransport::Event::Kind::Opened: onOpened(); break;
      case WsTransport::Event::Kind::Message: {
        auto decoded = decode(e.bytes);
        if (decoded)
          inbox.emplace_back(ServerMessage(std::move(*decoded.message)));
        else
          inbox.emplace_back(
              ServerMessage(wire::Error{0, 0, wire::ErrorCode::BadMessage,
                                        "unreadable message from the service: " + decoded.failure.reason}));
        break;
      }
      case WsTransport::Event::Kind::Closed:
        inbox.emplace_back(TransportClosed{closeCause.value_or(e.cause), e.reason});
        closeCause.reset();
        break;
    }
  }
}

}  // namespace ludo::net
