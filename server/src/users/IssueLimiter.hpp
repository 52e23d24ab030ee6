#pragma once
// How fast one client address is issued new identities, over all the rooms
// threads: a device needs one for good, so a few a minute is plenty, and an
// address that asks for thousands cannot fill the store.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

#include "common/TokenBucket.hpp"

namespace ludo::server {

class IssueLimiter {
 public:
  using Clock = TokenBucket::Clock;
  /// `perMinute` sustained, twice that at once.
  explicit IssueLimiter(double perMinute) : m_perMinute(perMinute) {}

  /// Whether `address` may be issued one more identity now.
  bool allow(const std::string& address, Clock::time_point now = Clock::now()) {
    std::lock_guard lock(m_mutex);
    if (m_buckets.size() > kForgetAbove) forgetFull(now);
    auto it = m_buckets.find(address);
    if (it == m_buckets.end())
      it = m_buckets.emplace(address, TokenBucket(2 * m_perMinute, m_perMinute / 60, now)).first;
    return it->second.take(now);
  }

 private:
  // Buckets refilled to the brim say nothing; they go once the map grows.
  static constexpr std::size_t kForgetAbove = 4096;
  void forgetFull(Clock::time_point now) {
    for (auto it = m_buckets.begin(); it != m_buckets.end();)
      it = it->second.full(now) ? m_buckets.erase(it) : std::next(it);
  }

  double m_perMinute;
  std::mutex m_mutex;
  std::unordered_map<std::string, TokenBucket> m_buckets;
};

}  // namespace ludo::server
