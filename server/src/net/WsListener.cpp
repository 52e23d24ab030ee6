/*
 * Runs an accept loop for one event loop: each accepted socket becomes a WsSession with a fresh
 * id, and the next accept is armed from the completion of the last. A listener either binds its
 * own socket or duplicates another's descriptor, and both kinds share the same limits and send
 * budget by reference, so those must outlive them. Nothing is accepted until start() is called,
 * and stop() ends the loop.
 */
#include "net/WsListener.hpp"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace ludo::server {

namespace {
// Unique across threads: a connection keeps its id when it moves between them.
std::atomic<SessionId> nextSessionId{1};
}  // namespace

std::optional<tcp::acceptor> listenOn(asio::io_context& io, const tcp::endpoint& endpoint,
                                      std::string& error) {
  tcp::acceptor acceptor(io);
  beast::error_code ec;
  acceptor.open(endpoint.protocol(), ec);
  // Must precede bind: the option has no effect on an address check already made.
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  return acceptor;
}

std::unique_ptr<WsListener> WsListener::open(asio::io_context& io, const tcp::endpoint& endpoint,
                                             const ConnectionLimits& limits, SendBudget& budget,
                                             SessionHandler& handler, std::string& error) {
  std::optional<tcp::acceptor> acceptor = listenOn(io, endpoint, error);
  if (!acceptor) return nullptr;
  return std::unique_ptr<WsListener>(new WsListener(io, std::move(*acceptor), limits, budget, handler));
}

std::unique_ptr<WsListener> WsListener::alongside(asio::io_context& io, WsListener& first,
                                                  SessionHandler& handler, std::string& error) {
  // Each acceptor owns its own descriptor, so closing one listener leaves the others accepting on
  // the shared socket.
  const int fd = ::dup(first.m_acceptor.native_handle());
  if (fd < 0) {
    error = std::error_code(errno, std::generic_category()).message();
    return nullptr;
  }
  tcp::acceptor acceptor(io);
  beast::error_code ec;
  acceptor.assign(first.m_acceptor.local_endpoint().protocol(), fd, ec);
  // A failed assign leaves the descriptor with us, so it is closed here.
  if (ec) {
    ::close(fd);
    error = ec.message();
    return nullptr;
  }
  return std::unique_ptr<WsListener>(
      new WsListener(io, std::move(acceptor), first.m_limits, first.m_budget, handler));
}

WsListener::WsListener(asio::io_context& io, tcp::acceptor acceptor, const ConnectionLimits& limits,
                       SendBudget& budget, SessionHandler& handler)
    : m_io(io),
      m_acceptor(std::move(acceptor)),
      m_retry(io),
      m_limits(limits),
      m_budget(budget),
      m_handler(handler) {
  // Asked of the socket rather than the endpoint: binding port 0 lets the system pick one.
  m_port = m_acceptor.local_endpoint().port();
}

void WsListener::start() { acceptNext(); }

void WsListener::stop() {
  // Set before the cancel and close, since a completion already queued may still arrive with
  // success.
  m_stopped = true;
  m_retry.cancel();
  beast::error_code ignored;
  m_acceptor.close(ignored);
}

void WsListener::acceptNext() {
  m_acceptor.async_accept(m_io, [this](beast::error_code ec, tcp::socket socket) {
    // Reads the listener through a raw `this`, so it must stay alive until its pending handlers
    // have run, even after stop().
    if (m_stopped) return;
    if (ec) {
      // Out of file descriptors and the like: wait a little rather than spin.
      spdlog::warn("accept failed: {}", ec.message());
      m_retry.expires_after(std::chrono::milliseconds(100));
      m_retry.async_wait([this](beast::error_code waitError) {
        if (!waitError && !m_stopped) acceptNext();
      });
      return;
    }
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    // No reference is kept here: the session's own pending operations hold it.
    std::make_shared<WsSession>(std::move(socket), nextSessionId.fetch_add(1, std::memory_order_relaxed),
                                m_limits, m_budget, m_handler)
        ->start();
    acceptNext();
  });
}

}  // namespace ludo::server
