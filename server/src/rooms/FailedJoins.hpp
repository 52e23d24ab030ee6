#pragma once
// Failed entries into rooms by name, counted per client address over all its
// connections and every rooms thread. A room's name may be its only key (a
// four-digit code shared between friends), so trying names one after another
// is held to a few a minute per address, wherever its connections land.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ludo::server {

class FailedJoins {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FailedJoins(std::uint32_t perMinute) : m_perMinute(perMinute) {}

  /// Whether `address` may try a room by name now; if not, the whole seconds until it may.
  bool allowed(const std::string& address, Clock::time_point now, int& waitSeconds);
  /// A try by `address` found no room it could enter.
  void failed(const std::string& address, Clock::time_point now);

  /// The address a connection is counted under: its IP without the port, and for IPv6 its /64,
  /// which one device or household is handed whole.
  static std::string addressOf(std::string_view remote);

 private:
  struct Budget {
    double tries = 0;
    Clock::time_point last;
  };
  // The tries `budget` holds at `now`: back by perMinute a minute, up to perMinute.
  double triesAt(const Budget& budget, Clock::time_point now) const;
  void forgetFull(Clock::time_point now);

  const std::uint32_t m_perMinute;
  std::mutex m_mutex;  // the rooms threads share one count per address
  std::unordered_map<std::string, Budget> m_budgets;
  std::size_t m_forgetAt = 1024;
};

}  // namespace ludo::server
