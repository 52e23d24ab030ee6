#pragma once
// A WebSocket client connection that does its network work only inside
// poll(), on the caller's thread: no threads of its own, no locks.

#include <boost/asio/io_context.hpp>

#include <deque>
#include <memory>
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

private:
    struct Connection;
    void connectionFinished(Connection* connection, DisconnectCause cause, std::string reason);

    // Declared first so that it goes last: its pending handlers hold the connection.
    boost::asio::io_context m_io{1};
    std::shared_ptr<Connection> m_connection;
    std::vector<Event> m_events;
};

}  // namespace ludo::net
