#pragma once
// Accepts TCP connections for one service and starts a WsSession for each.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <memory>
#include <optional>
#include <string>

#include "net/WsSession.hpp"

namespace ludo::server {

/// A socket listening on `endpoint` (address reused), or nothing and why in `error`.
std::optional<tcp::acceptor> listenOn(asio::io_context& io, const tcp::endpoint& endpoint,
                                      std::string& error);

class WsListener {
 public:
  // Binds at once; on failure returns null and says why in `error`.
  static std::unique_ptr<WsListener> open(asio::io_context& io, const tcp::endpoint& endpoint,
                                          const ConnectionLimits& limits, SendBudget& budget,
                                          SessionHandler& handler, std::string& error);

  // Accepts on the same listening socket from another event loop, so that
  // connections are taken by whichever thread is free first.
  static std::unique_ptr<WsListener> alongside(asio::io_context& io, WsListener& first,
                                               SessionHandler& handler, std::string& error);

  std::uint16_t port() const { return m_port; }
  void start();
  void stop();

 private:
  WsListener(asio::io_context& io, tcp::acceptor acceptor, const ConnectionLimits& limits, SendBudget& budget,
             SessionHandler& handler);
  void acceptNext();

  asio::io_context& m_io;
  tcp::acceptor m_acceptor;
  asio::steady_timer m_retry;
  const ConnectionLimits& m_limits;
  SendBudget& m_budget;
  SessionHandler& m_handler;
  std::uint16_t m_port = 0;
  bool m_stopped = false;
};

}  // namespace ludo::server
