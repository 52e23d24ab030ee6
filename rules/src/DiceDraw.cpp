#include "ludo/rules/DiceDraw.hpp"

namespace ludo::rules {

std::uint64_t DiceDraw::next() {
  std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

int DiceDraw::face() {
  // rejection keeps the six faces exactly equally likely
  constexpr std::uint64_t kLimit = UINT64_MAX - UINT64_MAX % 6;
  std::uint64_t bits = next();
  while (bits >= kLimit) bits = next();
  return static_cast<int>(bits % 6) + 1;
}

}  // namespace ludo::rules
