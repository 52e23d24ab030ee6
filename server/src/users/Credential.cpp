/*
 * Draws random bytes and writes them as hex for user ids, tokens and match ids, and hashes and
 * compares tokens. Failures come back as an empty optional or an empty string, which callers must
 * check for.
 */
#include "users/Credential.hpp"

#include <sys/random.h>

#include <openssl/evp.h>
#include <spdlog/spdlog.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace ludo::server {

namespace {

std::string hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // High half first, so the byte 0xa7 becomes "a7".
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0f];
  }
  return out;
}

// `Size` bytes from getrandom(2), as hex.
template <std::size_t Size>
std::optional<std::string> randomHex() {
  std::array<unsigned char, Size> bytes{};
  std::size_t filled = 0;
  while (filled < Size) {
    const ssize_t n = getrandom(bytes.data() + filled, Size - filled, 0);
    // A signal can interrupt the call before it gives any bytes; that is no failure, so it is
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      spdlog::error("the operating system's random source failed: {}", std::strerror(errno));
      return std::nullopt;
    }
    // getrandom may give fewer bytes than asked, so the loop goes on from where it stopped.
    filled += static_cast<std::size_t>(n);
  }
  return hex(bytes.data(), Size);
}

}  // namespace

std::optional<IssuedIdentity> issueIdentity() {
  std::optional<std::string> id = randomHex<8>();
  std::optional<std::string> token = randomHex<16>();
  if (!id || !token) return std::nullopt;
  return IssuedIdentity{"u-" + *id, std::move(*token)};
}

std::optional<std::string> newMatchId() {
  std::optional<std::string> id = randomHex<8>();
  if (!id) return std::nullopt;
  return "m-" + *id;
}

std::string tokenDigest(std::string_view token) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (EVP_Digest(token.data(), token.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) {
    spdlog::error("SHA-256 failed");
    return {};
  }
  return hex(digest.data(), size);
}

bool sameDigest(std::string_view a, std::string_view b) {
  // tokenDigest() returns an empty string on failure, so two failed digests must not count as
  // equal.
  if (a.empty() || a.size() != b.size()) return false;
  unsigned char differ = 0;
  // Differences are gathered with no early exit: "ab" against "ac" leaves 0x62 ^ 0x63 = 1, which
  // no later byte can clear.
  for (std::size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

}  // namespace ludo::server
