#pragma once
// A seeded source of dice faces, so that a seed replays a match: the same
// seed gives the same faces on every machine and standard library.
#include <cstdint>

namespace ludo::rules {

class DiceDraw {
 public:
  explicit DiceDraw(std::uint64_t seed) : m_state(seed) {}
  /// The next face, uniformly 1..6.
  int face();
  /// The next 64 random bits (splitmix64).
  std::uint64_t next();

 private:
  std::uint64_t m_state;
};

}  // namespace ludo::rules
