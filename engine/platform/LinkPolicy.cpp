/*
 * Decides whether a link may be opened by checking its characters, then its scheme, then its host.
 * The first check that fails supplies the reason.
 */
#include "engine/platform/LinkPolicy.h"

#include <algorithm>
#include <cctype>

namespace engine::platform {

namespace {
// The prefix must be given in lower case, since only the text's characters are lowered.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}
}  // namespace

std::optional<std::string> linkRefusal(std::string_view url) {
  if (url.empty()) return "the link is empty";
  // A space or control character is no part of a valid link and hints at pasted junk.
  bool unprintable = std::any_of(url.begin(), url.end(), [](char c) {
    // Where char is signed, bytes of UTF-8 text are negative and would otherwise pass as control
    // characters.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
  if (unprintable) return "the link contains spaces or control characters";

  std::optional<std::string_view> rest;
  for (std::string_view scheme : {"http://", "https://"}) {  // schemes ignore case
    if (startsWithNoCase(url, scheme)) rest = url.substr(scheme.size());
  }
  if (!rest) return "only http:// and https:// links are opened";
  std::string_view authority = rest->substr(0, rest->find_first_of("/?#"));
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);  // "user@host"
  }
  if (authority.empty() || authority.front() == ':') return "the link has no host";
  return std::nullopt;
}

}  // namespace engine::platform
