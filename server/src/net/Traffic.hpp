#pragma once
// What one service thread's connections did, for the metrics: counted on
// that thread, read from any (relaxed atomics, each written by one thread).

#include <array>
#include <atomic>
#include <cstdint>

namespace ludo::server {

struct Traffic {
  std::atomic<std::uint64_t> messagesIn{0};  // messages handed to the service
  std::atomic<std::uint64_t> framesOut{0};   // frames written to clients
  std::atomic<std::uint64_t> turnedAway{0};  // connections refused on opening: full, at capacity, closing
  std::array<std::atomic<std::uint64_t>, 32> errorsSent{};  // Error answers, by the protocol's code

  void count(std::atomic<std::uint64_t>& counter, std::uint64_t n = 1) {
    counter.store(counter.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
  }
};

}  // namespace ludo::server
