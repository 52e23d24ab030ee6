/*
 * Relays bytes between loopback sockets on one background thread: each accepted client gets a
 * connection to the target, and two independent read-then-write chains, one per direction, run
 * until an error closes both ends. cut() and stall() post their work to that thread, so once it
 * runs only it touches the sockets and the stall time; the mutex covers the pair list and the
 * count that connectionsMade() reads. Pending handlers own a pair through shared_ptr while the
 * list holds weak ones, so a pair dies with its last operation.
 */
#include "tests/server/support/CuttableLink.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <array>

namespace ludo::testing {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct CuttableLink::Pair {
  explicit Pair(asio::io_context& io) : client(io), server(io) {}
  tcp::socket client;
  tcp::socket server;
  std::array<char, 16384> up{}, down{};
  void close() {
    boost::system::error_code ignored;
    // a reset, not an orderly close: the peer sees the connection break
    for (tcp::socket* s : {&client, &server})
      if (s->is_open()) {
        s->set_option(asio::socket_base::linger(true, 0), ignored);
        s->close(ignored);
      }
  }
};

CuttableLink::CuttableLink(std::uint16_t targetPort)
    : m_acceptor(m_io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)), m_target(targetPort) {
  m_port = m_acceptor.local_endpoint().port();
  // An accept must be pending before the thread starts, since run() returns as soon as it finds no
  // work.
  accept();
  m_thread = std::thread([this] { m_io.run(); });
}

CuttableLink::~CuttableLink() {
  asio::post(m_io, [this] {
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
    std::lock_guard lock(m_mutex);
    for (auto& weak : m_pairs)
      if (auto p = weak.lock()) p->close();
    m_io.stop();
  });
  m_thread.join();
}

void CuttableLink::accept() {
  auto pair = std::make_shared<Pair>(m_io);
  m_acceptor.async_accept(pair->client, [this, pair](boost::system::error_code ec) {
    // Closing the acceptor lands here and ends the chain, as no further accept is started.
    if (ec) return;
    boost::system::error_code connectError;
    pair->server.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), m_target), connectError);
    if (connectError) {
      pair->close();
    } else {
      std::lock_guard lock(m_mutex);
      m_pairs.push_back(pair);
      ++m_made;
      pump(pair, true);
      pump(pair, false);
    }
    accept();
  });
}

void CuttableLink::pump(const std::shared_ptr<Pair>& pair, bool upstream) {
  tcp::socket& from = upstream ? pair->client : pair->server;
  auto& buffer = upstream ? pair->up : pair->down;
  from.async_read_some(
      asio::buffer(buffer), [this, pair, upstream](boost::system::error_code ec, std::size_t n) {
        if (ec) {
          pair->close();
          return;
        }
        // m_stallEnds starts at the clock's epoch, so nothing waits before the first stall(). With
        // a stall that ends at 200 ms, bytes read at 50 ms are held for 150 ms.
        if (std::chrono::steady_clock::now() >= m_stallEnds) return forward(pair, upstream, n);
        // stalled: what was read waits, and nothing more is read, until the stall is over
        auto wait = std::make_shared<asio::steady_timer>(m_io, m_stallEnds);
        wait->async_wait(
            [this, pair, upstream, n, wait](boost::system::error_code) { forward(pair, upstream, n); });
      });
}

void CuttableLink::forward(const std::shared_ptr<Pair>& pair, bool upstream, std::size_t n) {
  tcp::socket& to = upstream ? pair->server : pair->client;
  auto& buffer = upstream ? pair->up : pair->down;
  asio::async_write(to, asio::buffer(buffer.data(), n),
                    [this, pair, upstream](boost::system::error_code wec, std::size_t) {
                      if (wec) {
                        pair->close();
                        return;
                      }
                      // The next read starts only after the whole write, since both use the same
                      // buffer; this also keeps the bytes in order.
                      pump(pair, upstream);
                    });
}

void CuttableLink::stall(std::chrono::milliseconds length) {
  const auto ends = std::chrono::steady_clock::now() + length;
  asio::post(m_io, [this, ends] { m_stallEnds = ends; });
}

void CuttableLink::cut() {
  asio::post(m_io, [this] {
    std::lock_guard lock(m_mutex);
    for (auto& weak : m_pairs)
      if (auto p = weak.lock()) p->close();
    m_pairs.clear();
  });
}

int CuttableLink::connectionsMade() const {
  std::lock_guard lock(m_mutex);
  return m_made;
}

}  // namespace ludo::testing
