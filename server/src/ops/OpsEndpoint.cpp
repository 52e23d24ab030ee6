/*
 * Accepts connections in a loop and hands each accepted socket to an Exchange, which reads a
 * request, answers it and shuts the connection. An Exchange is kept alive only by the shared_ptr
 * in its pending handler. The metrics and health functions stay with the endpoint and are called
 * by reference on the event loop, so the endpoint must outlive its exchanges, and a slow function
 * holds up that loop. stop() ends the accepting but not an exchange already running.
 */
#include "ops/OpsEndpoint.hpp"

#include "net/WsListener.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

namespace ludo::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kRequestTime = std::chrono::seconds(5);

// One request, answered, then the connection closes.
class Exchange : public std::enable_shared_from_this<Exchange> {
 public:
  Exchange(tcp::socket socket, const OpsEndpoint::Metrics& metrics, const OpsEndpoint::Healthy& healthy)
      : m_stream(std::move(socket)), m_metrics(metrics), m_healthy(healthy) {}

  // Needs a shared_ptr owner already, since the handler takes shared_from_this(). A failed read, a
  // timeout among them, drops the last owner and so closes the socket without an answer.
  void start() {
    m_parser.header_limit(8 * 1024);
    // A request that carries a body fails the read, so it gets no reply, not even the 405.
    m_parser.body_limit(0);
    // Set once and not renewed, so the five seconds cover reading the request and writing the
    // answer together.
    m_stream.expires_after(kRequestTime);
    http::async_read(m_stream, m_buffer, m_parser,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (!ec) self->answer();
                     });
  }

 private:
  void answer() {
    const auto& request = m_parser.get();
    m_response.version(request.version());
    m_response.keep_alive(false);
    m_response.set(http::field::server, "ludo-server");
    const std::string_view target(request.target().data(), request.target().size());
    // Without a '?' find() gives npos and the whole target is kept; "/metrics?x=1" becomes
    // "/metrics".
    const std::string_view path = target.substr(0, target.find('?'));
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
      reply(http::status::method_not_allowed, "text/plain", "GET only\n");
    } else if (path == "/metrics") {
      reply(http::status::ok, "text/plain; version=0.0.4; charset=utf-8", m_metrics());
    } else if (path == "/healthz") {
      const bool healthy = m_healthy();
      reply(healthy ? http::status::ok : http::status::service_unavailable, "text/plain",
            healthy ? "ok\n" : "draining\n");
    } else {
      reply(http::status::not_found, "text/plain", "not found: /metrics or /healthz\n");
    }
    // Cleared after prepare_payload(), so a HEAD answer keeps the Content-Length its GET would
    // have had.
    if (request.method() == http::verb::head) m_response.body().clear();
    http::async_write(m_stream, m_response, [self = shared_from_this()](beast::error_code, std::size_t) {
      beast::error_code ignored;
      self->m_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    });
  }

  void reply(http::status status, const char* type, std::string body) {
    m_response.result(status);
    m_response.set(http::field::content_type, type);
    m_response.body() = std::move(body);
    // Takes the Content-Length from the body, so the body must be in place first.
    m_response.prepare_payload();
  }

  beast::tcp_stream m_stream;
  beast::flat_buffer m_buffer;
  http::request_parser<http::empty_body> m_parser;
  http::response<http::string_body> m_response;
  const OpsEndpoint::Metrics& m_metrics;
  const OpsEndpoint::Healthy& m_healthy;
};

}  // namespace

std::unique_ptr<OpsEndpoint> OpsEndpoint::open(asio::io_context& io, const tcp::endpoint& endpoint,
                                               Metrics metrics, Healthy healthy, std::string& error) {
  std::optional<tcp::acceptor> acceptor = listenOn(io, endpoint, error);
  if (!acceptor) return nullptr;
  return std::unique_ptr<OpsEndpoint>(
      new OpsEndpoint(io, std::move(*acceptor), std::move(metrics), std::move(healthy)));
}

OpsEndpoint::OpsEndpoint(asio::io_context& io, tcp::acceptor acceptor, Metrics metrics, Healthy healthy)
    : m_io(io),
      m_acceptor(std::move(acceptor)),
      m_metrics(std::move(metrics)),
      m_healthy(std::move(healthy)) {
  // Read back from the socket, so that asking for port 0 reports the port the system chose.
  m_port = m_acceptor.local_endpoint().port();
}

void OpsEndpoint::start() { acceptNext(); }

// Closing the acceptor ends a pending accept with an error; its handler sees m_stopped and does
// not accept again.
void OpsEndpoint::stop() {
  m_stopped = true;
  beast::error_code ignored;
  m_acceptor.close(ignored);
}

void OpsEndpoint::acceptNext() {
  m_acceptor.async_accept(m_io, [this](beast::error_code ec, tcp::socket socket) {
    if (m_stopped) return;
    if (!ec) std::make_shared<Exchange>(std::move(socket), m_metrics, m_healthy)->start();
    if (!ec) return acceptNext();
    // Out of file descriptors and the like: wait a little rather than spin.
    auto pause = std::make_shared<asio::steady_timer>(m_io, std::chrono::milliseconds(100));
    // The handler holds the timer, which would otherwise be destroyed, and its wait cancelled, as
    // this handler returns.
    pause->async_wait([this, pause](beast::error_code) {
      if (!m_stopped) acceptNext();
    });
  });
}

}  // namespace ludo::server
