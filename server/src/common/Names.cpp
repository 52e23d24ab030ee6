/*
 * Decides whether a name chosen by a client is acceptable. checkName() tests emptiness, byte
 * length, encoding and control characters in that order and returns the first objection;
 * isValidUtf8() does the encoding step by decoding each character in full.
 */
#include "common/Names.hpp"

#include <fmt/format.h>

namespace ludo::server {

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80           ? 1
                         : (byte >> 5) == 0x6  ? 2
                         : (byte >> 4) == 0xe  ? 3
                         : (byte >> 3) == 0x1e ? 4
                                               : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The mask strips the length marker from the lead byte: for three bytes 0x7f >> 3 is 0x0f, so
    // 0xE2 leaves 2.
    std::uint32_t code = length == 1 ? byte : byte & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) return false;
      code = (code << 6) | (next & 0x3f);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it is refused.
    if (code < kSmallest[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return false;
    i += length;
  }
  return true;
}

std::optional<std::string> checkName(std::string_view what, std::string_view name, std::size_t maxBytes,
                                     bool allowEmpty) {
  if (name.empty()) {
    if (allowEmpty) return std::nullopt;
    return fmt::format("{} must not be empty", what);
  }
  if (name.size() > maxBytes) return fmt::format("{} is longer than {} bytes", what, maxBytes);
  if (!isValidUtf8(name)) return fmt::format("{} is not UTF-8", what);
  // Bytes of multibyte characters are all 0x80 or more, so this matches only ASCII controls.
  for (char ch : name) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7f) return fmt::format("{} holds a control character", what);
  }
  return std::nullopt;
}

}  // namespace ludo::server
