/*
 * Measures how late a repeating timer fires and smooths that into a busy flag. setActive starts
 * the cycle and each check arms the next. Going inactive ends it, and stop ends it for good.
 */
#include "common/LoadGauge.hpp"

#include <spdlog/spdlog.h>

namespace ludo::server {

namespace {
constexpr Millis kCheckEvery{20};
}  // namespace

LoadGauge::LoadGauge(boost::asio::io_context& io, Millis limit) : m_timer(io), m_limit(limit) {}

void LoadGauge::stop() {
  m_stopped = true;
  m_timer.cancel();
}

void LoadGauge::setActive(bool active) {
  if (active == m_active || m_stopped) return;
  m_active = active;
  m_lagMs = 0;
  m_lagShown.store(0, std::memory_order_relaxed);
  m_busy = false;
  if (active)
    arm();
  else
    m_timer.cancel();
}

void LoadGauge::arm() {
  if (m_stopped || !m_active) return;
  // Counted from now, so one late check does not make the next look late too.
  m_due = std::chrono::steady_clock::now() + kCheckEvery;
  m_timer.expires_at(m_due);
  m_timer.async_wait([this](boost::system::error_code ec) {
    if (ec || m_stopped || !m_active) return;
    const double lag =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_due).count();
    // From 0, a single check 500 ms late adds only 10 ms.
    m_lagMs = 0.98 * m_lagMs + 0.02 * lag;  // about the last second: a burst of arrivals is not overload
    m_lagShown.store(m_lagMs, std::memory_order_relaxed);
    const double limit = static_cast<double>(m_limit.count());
    // With a limit of 100, busy starts above 100 ms and ends at 50 or below.
    const bool busy = m_busy ? m_lagMs > limit / 2 : m_lagMs > limit;
    if (busy && !m_busy)
      spdlog::warn("at capacity: the loop runs {:.1f} ms late; new connections and rooms are turned away",
                   m_lagMs);
    if (!busy && m_busy) spdlog::warn("below capacity again ({:.1f} ms late)", m_lagMs);
    m_busy = busy;
    arm();
  });
}

}  // namespace ludo::server
