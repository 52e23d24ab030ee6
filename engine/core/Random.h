#pragma once
// The one random source. Integer draws go from the lower bound up to the
// upper bound less one (the lower bound when they are equal); float draws
// lie within the closed range. A source made without a seed draws the same
// numbers every run (tests rely on that); the game seeds its world's source
// from systemSeed() unless the player asked for a seed.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) { setSeed(seed); }
  void setSeed(uint64_t seed) {
    m_engine.seed(seed);
    m_seed = seed;
  }
  uint64_t seed() const { return m_seed; }
  /// 64 bits from the operating system's random source (the browser's crypto.getRandomValues
  /// in a page), so two installs never draw alike; the clock when the system has none.
  static uint64_t systemSeed();
  int range(int low, int high);
  float range(float low, float high);
  double value01();  // [0, 1]

 private:
  std::mt19937_64 m_engine;
  uint64_t m_seed = 0;
};

}  // namespace engine
