#pragma once
// How far behind a service's event loop runs: a timer that should fire every
// few milliseconds, and how late it does. Past the limit the service is at
// capacity and turns away new connections and rooms (ServerBusy), so the
// rooms it has keep their pace instead of every room slowing down together.

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>

#include "Settings.hpp"

namespace ludo::server {

class LoadGauge {
 public:
  LoadGauge(boost::asio::io_context& io, Millis limit);

  /// Checks while active, which it is not at first: only while there is something to be
  /// late for, so an idle service sleeps; never busy meanwhile.
  void setActive(bool active);
  void stop();
  /// True while the loop runs later than the limit (and until it is back under half of it).
  bool busy() const { return m_busy; }
  /// How late the loop runs, smoothed; 0 while idle. Any thread may ask.
  double lagMs() const { return m_lagShown.load(std::memory_order_relaxed); }

 private:
  void arm();

  boost::asio::steady_timer m_timer;
  Millis m_limit;
  std::chrono::steady_clock::time_point m_due;
  double m_lagMs = 0;  // smoothed over the last few checks
  std::atomic<double> m_lagShown{0};
  bool m_busy = false;
  bool m_stopped = false;
  bool m_active = false;
};

}  // namespace ludo::server
