#pragma once
// A token bucket: holds up to `capacity` tokens and regains `refillPerSecond`.
// It bounds message rates and counts strikes against a misbehaving client.

#include <algorithm>
#include <chrono>

namespace ludo::server {

class TokenBucket {
 public:
  using Clock = std::chrono::steady_clock;

  TokenBucket(double capacity, double refillPerSecond, Clock::time_point now = Clock::now())
      : m_capacity(capacity), m_refill(refillPerSecond), m_tokens(capacity), m_last(now) {}

  // Takes one token if there is one.
  bool take(Clock::time_point now) {
    refill(now);
    if (m_tokens < 1.0) return false;
    m_tokens -= 1.0;
    return true;
  }
  // Holds every token it can.
  bool full(Clock::time_point now) {
    refill(now);
    return m_tokens >= m_capacity;
  }

 private:
  void refill(Clock::time_point now) {
    if (now <= m_last) return;
    double seconds = std::chrono::duration<double>(now - m_last).count();
    m_tokens = std::min(m_capacity, m_tokens + seconds * m_refill);
    m_last = now;
  }

  double m_capacity;
  double m_refill;
  double m_tokens;
  Clock::time_point m_last;
};

}  // namespace ludo::server
