#pragma once
// A TCP relay between a client and a server on loopback that a test can cut:
// every connection through it breaks at once (a reset, as when a phone loses
// its network), while new connections still pass, so the client can come back.
// It can also stall: for a while nothing passes either way, on any connection
// through it, old or new, and then everything held goes on (a lift, a
// tunnel). It runs on a thread of its own.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ludo::testing {

class CuttableLink {
 public:
  /// Relays connections made to port() on to `targetPort` on 127.0.0.1.
  explicit CuttableLink(std::uint16_t targetPort);
  ~CuttableLink();
  CuttableLink(const CuttableLink&) = delete;
  CuttableLink& operator=(const CuttableLink&) = delete;

  std::uint16_t port() const { return m_port; }
  /// Breaks every connection through the link now; later connections pass again.
  void cut();
  /// Holds every byte either way for `length` from now, then lets it all through.
  void stall(std::chrono::milliseconds length);
  /// Connections made through the link so far.
  int connectionsMade() const;

 private:
  struct Pair;
  void accept();
  void pump(const std::shared_ptr<Pair>& pair, bool upstream);
  void forward(const std::shared_ptr<Pair>& pair, bool upstream, std::size_t n);

  boost::asio::io_context m_io;
  boost::asio::ip::tcp::acceptor m_acceptor;
  std::uint16_t m_target;
  std::uint16_t m_port = 0;
  mutable std::mutex m_mutex;
  std::vector<std::weak_ptr<Pair>> m_pairs;
  int m_made = 0;
  std::chrono::steady_clock::time_point m_stallEnds{};  // the link's thread only
  std::thread m_thread;
};

}  // namespace ludo::testing
