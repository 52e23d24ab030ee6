// The transport in the browser build: the page's own WebSocket. Its events
// arrive from the browser between frames and wait in a queue until poll().
// A browser answers the service's pings itself and cannot send its own, so
// silence is not timed here: a lost connection shows as the socket's close.
#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <chrono>
#include <string>

#include "WsTransport.hpp"

namespace ludo::net {

// The page's callbacks hold a plain pointer to this object, so it must not go away before
// dropSocket() has unhooked them.
struct WsTransport::Connection {
  WsTransport* owner = nullptr;
  // Zero means there is no socket, and dropSocket() then does nothing.
  EMSCRIPTEN_WEBSOCKET_T socket = 0;
  ClientSettings settings;
  // Looked at only by poll(), and only until the socket opens.
  std::chrono::steady_clock::time_point openBy;
  std::deque<wire::Bytes> queue;  // sent before the socket opened
  bool open = false;
  // Set by close(). From then on send() drops messages and onClose() reports our own disconnect.
  bool closing = false;
};

namespace {
using Connection = WsTransport::Connection;

// Each event wakes the page's frames, which stop on a still screen until something comes
// (the page's frames.js).
void wakePage() {
  EM_ASM({
    if (Module.ludoWake) Module.ludoWake();
  });
}

EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void* user) {
  wakePage();
  static_cast<Connection*>(user)->owner->connectionOpened(static_cast<Connection*>(user));
  return EM_TRUE;
}

EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
  auto* c = static_cast<Connection*>(user);
  if (e->isText) return EM_TRUE;  // the services speak binary only
  wakePage();
  c->owner->connectionMessage(c, wire::Bytes(e->data, e->data + e->numBytes));
  return EM_TRUE;
}

EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent*, void*) {
  return EM_TRUE;  // a close event follows, with what there is to say
}

EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent* e, void* user) {
  wakePage();
  auto* c = static_cast<Connection*>(user);
  DisconnectCause cause;
  std::string reason = e->reason;
  if (c->closing)
    cause = DisconnectCause::ClientDisconnect;
  else if (!c->open)
    cause = DisconnectCause::ConnectFailed;
  else if (e->code == 1001)
    cause = DisconnectCause::ServerShutdown;
  else if (e->code == 1000)
    cause = DisconnectCause::ServerClosed;
  else
    cause = DisconnectCause::NetworkError;
  if (reason.empty() && cause == DisconnectCause::ConnectFailed)
    reason =
        "the service at " + c->settings.host + ":" + std::to_string(c->settings.port) + " cannot be reached";
  else if (reason.empty() && cause == DisconnectCause::NetworkError)
    reason = "the connection was lost (WebSocket close code " + std::to_string(e->code) + ")";
  if (cause == DisconnectCause::ClientDisconnect) reason.clear();
  c->owner->connectionFinished(c, cause, std::move(reason));
  return EM_TRUE;
}

std::string urlOf(const ClientSettings& s) {
  bool v6 = s.host.find(':') != std::string::npos && s.host.front() != '[';
  return "ws://" + (v6 ? "[" + s.host + "]" : s.host) + ":" + std::to_string(s.port) + "/";
}
}  // namespace

WsTransport::WsTransport() = default;

// Ends the socket without an event, as nobody is left to poll for one.
WsTransport::~WsTransport() {
  if (m_connection) dropSocket(*m_connection);
}

// Unhooks the callbacks before closing, so that the close cannot call back into a connection about
// to be freed. Setting the handle to zero makes a second call harmless.
void WsTransport::dropSocket(Connection& c) {
  if (!c.socket) return;
  emscripten_websocket_set_onopen_callback(c.socket, nullptr, nullptr);
  emscripten_websocket_set_onmessage_callback(c.socket, nullptr, nullptr);
  emscripten_websocket_set_onerror_callback(c.socket, nullptr, nullptr);
  emscripten_websocket_set_onclose_callback(c.socket, nullptr, nullptr);
  emscripten_websocket_close(c.socket, 1000, "");
  emscripten_websocket_delete(c.socket);
  c.socket = 0;
}

void WsTransport::open(const ClientSettings& settings) {
  if (m_connection) return;
  m_connection = std::make_shared<Connection>();
  Connection& c = *m_connection;
  c.owner = this;
  c.settings = settings;
  // One deadline for everything up to the open socket, name lookup and handshake included.
  c.openBy = std::chrono::steady_clock::now() + settings.connectTimeout;
  if (!emscripten_websocket_is_supported()) {
    // Failures inside open() are queued as Closed too, so the caller learns of them from poll()
    // like any other. The call frees c, hence the return right after it.
    connectionFinished(&c, DisconnectCause::ConnectFailed, "this browser has no WebSocket");
    return;
  }
  std::string url = urlOf(settings);
  EmscriptenWebSocketCreateAttributes attr;
  emscripten_websocket_init_create_attributes(&attr);
  attr.url = url.c_str();
  attr.protocols = nullptr;
  c.socket = emscripten_websocket_new(&attr);
  // Failure comes back as a value that is not positive. It is replaced by zero so that
  // dropSocket() does not take it for a socket.
  if (c.socket <= 0) {
    c.socket = 0;
    connectionFinished(&c, DisconnectCause::ConnectFailed, "the browser refused the address " + url);
    return;
  }
  emscripten_websocket_set_onopen_callback(c.socket, &c, onOpen);
  emscripten_websocket_set_onmessage_callback(c.socket, &c, onMessage);
  emscripten_websocket_set_onerror_callback(c.socket, &c, onError);
  emscripten_websocket_set_onclose_callback(c.socket, &c, onClose);
}

void WsTransport::send(wire::Bytes bytes) {
  Connection* c = m_connection.get();
  if (!c || c->closing) return;
  // The browser refuses data on a socket that is still connecting, so messages wait for
  // connectionOpened().
  if (!c->open) {
    c->queue.push_back(std::move(bytes));
    return;
  }
  if (emscripten_websocket_send_binary(c->socket, bytes.data(), static_cast<uint32_t>(bytes.size())) !=
      EMSCRIPTEN_RESULT_SUCCESS)
    connectionFinished(c, DisconnectCause::NetworkError, "the browser could not send on the connection");
}

void WsTransport::close() {
  Connection* c = m_connection.get();
  if (!c || c->closing) return;
  // Set before the socket is closed, since onClose() reads it to choose the cause.
  c->closing = true;
  if (!c->open) {
    connectionFinished(c, DisconnectCause::ClientDisconnect, "");
    return;
  }
  // the page sends what it holds before the close; the close event ends the connection
  emscripten_websocket_close(c->socket, 1000, "");
}

void WsTransport::connectionOpened(Connection* c) {
  // Must come before the queue is sent: send() would otherwise put each message back into it.
  c->open = true;
  m_events.push_back({Event::Kind::Opened, {}, DisconnectCause::None, {}});
  // Messages sent while connecting go out now.
  while (!c->queue.empty() && !c->closing) {
    wire::Bytes bytes = std::move(c->queue.front());
    c->queue.pop_front();
    send(std::move(bytes));
  }
}

void WsTransport::connectionMessage(Connection*, wire::Bytes bytes) {
  m_events.push_back({Event::Kind::Message, std::move(bytes), DisconnectCause::None, {}});
}

void WsTransport::connectionFinished(Connection* connection, DisconnectCause cause, std::string reason) {
  // An end reported for a connection that is no longer the current one is ignored, so each
  // connection yields at most one Closed event.
  if (m_connection.get() != connection) return;
  std::shared_ptr<Connection> hold = std::move(m_connection);  // the socket's callbacks point into it
  dropSocket(*hold);
  m_events.push_back({Event::Kind::Closed, {}, cause, std::move(reason)});
}

void WsTransport::poll(std::vector<Event>& events) {
  // The connect timeout is noticed only here, so it can come late but not early: with a limit of 5
  // seconds, the first poll() after that ends an unopened attempt. Its Closed event is handed over
  // in this same call.
  if (Connection* c = m_connection.get(); c && !c->open && std::chrono::steady_clock::now() > c->openBy)
    connectionFinished(c, DisconnectCause::ConnectFailed,
                       "the service at " + c->settings.host + ":" + std::to_string(c->settings.port) +
                           " did not answer in time");
  for (Event& e : m_events) events.push_back(std::move(e));
  m_events.clear();
}

}  // namespace ludo::net
