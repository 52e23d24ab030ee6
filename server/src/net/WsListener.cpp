#include "net/WsListener.hpp"

#include <spdlog/spdlog.h>

namespace ludo::server {

std::unique_ptr<WsListener> WsListener::open(asio::io_context& io, const tcp::endpoint& endpoint,
                                             const ConnectionLimits& limits, SendBudget& budget,
                                             SessionHandler& handler, std::string& error) {
  tcp::acceptor acceptor(io);
  beast::error_code ec;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = ec.message();
    return nullptr;
  }
  return std::unique_ptr<WsListener>(new WsListener(io, std::move(acceptor), limits, budget, handler));
}

WsListener::WsListener(asio::io_context& io, tcp::acceptor acceptor, const ConnectionLimits& limits,
                       SendBudget& budget, SessionHandler& handler)
    : m_io(io),
      m_acceptor(std::move(acceptor)),
      m_retry(io),
      m_limits(limits),
      m_budget(budget),
      m_handler(handler) {
  m_port = m_acceptor.local_endpoint().port();
}

void WsListener::start() { acceptNext(); }

void WsListener::stop() {
  m_stopped = true;
  m_retry.cancel();
  beast::error_code ignored;
  m_acceptor.close(ignored);
}

void WsListener::acceptNext() {
  m_acceptor.async_accept(m_io, [this](beast::error_code ec, tcp::socket socket) {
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
    std::make_shared<WsSession>(std::move(socket), m_nextId++, m_limits, m_budget, m_handler)->start();
    acceptNext();
  });
}

}  // namespace ludo::server
