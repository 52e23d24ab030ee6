/*
 * Keeps a budget of tries for each client address that failures drain and time refills. allowed()
 * only looks at the budget, and failed() takes one try away, so an entry that succeeds costs
 * nothing. Both hold m_mutex and work out the refill on demand through triesAt(), so no timer is
 * needed. An address without an entry counts as having its full budget, which is what lets
 * forgetFull() drop entries.
 */
#include "rooms/FailedJoins.hpp"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <cmath>

namespace ludo::server {

double FailedJoins::triesAt(const Budget& budget, Clock::time_point now) const {
  // `now` is read before the lock is taken, so another thread may have stored a later `last`; the
  // max below keeps that from shrinking the budget.
  const double minutes = std::chrono::duration<double>(now - budget.last).count() / 60.0;
  return std::min<double>(m_perMinute, budget.tries + std::max(0.0, minutes) * m_perMinute);
}

bool FailedJoins::allowed(const std::string& address, Clock::time_point now, int& waitSeconds) {
  std::lock_guard lock(m_mutex);
  auto it = m_budgets.find(address);
  if (it == m_budgets.end()) return true;
  const double tries = triesAt(it->second, now);
  if (tries >= 1.0) return true;
  // At 5 a minute, 0.4 tries left need 0.6 * 60 / 5 = 7.2 seconds, told as 8. The 1e-9 keeps a
  // rounding error from adding a second to an exact whole number.
  waitSeconds = std::max(1, static_cast<int>(std::ceil((1.0 - tries) * 60.0 / m_perMinute - 1e-9)));
  return false;
}

void FailedJoins::failed(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(m_mutex);
  auto [it, added] = m_budgets.try_emplace(address, Budget{static_cast<double>(m_perMinute), now});
  Budget& budget = it->second;
  budget.tries = std::max(0.0, triesAt(budget, now) - 1.0);
  budget.last = now;
  if (added && m_budgets.size() >= m_forgetAt) forgetFull(now);
}

void FailedJoins::forgetFull(Clock::time_point now) {
  // An address whose tries are all back is as good as unknown.
  for (auto it = m_budgets.begin(); it != m_budgets.end();) {
    if (triesAt(it->second, now) >= m_perMinute)
      it = m_budgets.erase(it);
    else
      ++it;
  }
  // Doubling from what survived keeps full scans rare: with 3000 addresses left, the next one
  // comes at 6000.
  m_forgetAt = std::max<std::size_t>(1024, m_budgets.size() * 2);
}

std::string FailedJoins::addressOf(std::string_view remote) {
  const std::size_t colon = remote.rfind(':');
  const std::string host(remote.substr(0, colon));
  boost::system::error_code ec;
  boost::asio::ip::address ip = boost::asio::ip::make_address(host, ec);
  if (ec) return host;
  if (ip.is_v6() && ip.to_v6().is_v4_mapped())
    return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, ip.to_v6()).to_string();
  if (ip.is_v4()) return ip.to_string();
  boost::asio::ip::address_v6::bytes_type bytes = ip.to_v6().to_bytes();
  // Clears the lower 64 bits, so that every address of one /64 gives the same key.
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

}  // namespace ludo::server
