#pragma once
// A small HTTP endpoint for operators, on a port of its own: GET /metrics
// (the Prometheus text format) and GET /healthz ("ok", or 503 while the
// process drains, so that a balancer sends nobody new). One request per
// connection, read within a short time limit; anything else is 404.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <functional>
#include <memory>
#include <string>

namespace ludo::server {

class OpsEndpoint {
 public:
  using Metrics = std::function<std::string()>;
  using Healthy = std::function<bool()>;

  // Binds at once; on failure returns null and says why in `error`.
  static std::unique_ptr<OpsEndpoint> open(boost::asio::io_context& io,
                                           const boost::asio::ip::tcp::endpoint& endpoint, Metrics metrics,
                                           Healthy healthy, std::string& error);
  std::uint16_t port() const { return m_port; }
  void start();
  void stop();

 private:
  OpsEndpoint(boost::asio::io_context& io, boost::asio::ip::tcp::acceptor acceptor, Metrics metrics,
              Healthy healthy);
  void acceptNext();

  boost::asio::io_context& m_io;
  boost::asio::ip::tcp::acceptor m_acceptor;
  Metrics m_metrics;
  Healthy m_healthy;
  std::uint16_t m_port = 0;
  bool m_stopped = false;
};

}  // namespace ludo::server
