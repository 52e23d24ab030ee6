#include "engine/core/Random.h"

#include <chrono>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

uint64_t Random::systemSeed() {
  try {
    // glibc reads getrandom(); emscripten's libc++ calls getentropy(), which is the page's
    // crypto.getRandomValues
    std::random_device device;
    return (uint64_t(device()) << 32) ^ uint64_t(device());
  } catch (const std::exception& e) {
    logWarning(std::string("no system random source (") + e.what() + "); seeding from the clock");
    return uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  }
}

int Random::range(int low, int high) {
  if (high <= low) return low;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low);
  // rejection keeps every value equally likely
  uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  uint64_t r;
  do {
    r = m_engine();
  } while (r >= limit);
  return static_cast<int>(low + static_cast<int64_t>(r % span));
}

double Random::value01() {
  // 53 random bits over 2^53 - 1 reaches both ends
  return static_cast<double>(m_engine() >> 11) / static_cast<double>((uint64_t(1) << 53) - 1);
}

float Random::range(float low, float high) {
  if (high < low) std::swap(low, high);
  return low + static_cast<float>(value01() * (double(high) - double(low)));
}

}  // namespace engine
