/*
 * Feeds a table of URLs to linkRefusal, which returns an empty optional for a link that may be
 * opened and a reason for one that may not. The accepted rows are http or https links with a host.
 * The refused ones lack a scheme or a host, use another scheme, or hold whitespace or a control
 * character.
 */
#include "engine/platform/LinkPolicy.h"

#include <gtest/gtest.h>

using engine::platform::linkRefusal;

namespace {

struct LinkCase {
  const char* url;
  bool opened;
};

TEST(LinkPolicy, OpensOnlyWebLinksWithAHost) {
  const LinkCase cases[] = {
      {"https://play.google.com/store/apps/details?id=com.example.ludo", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/Path", true},  // schemes ignore case
      {"https://user@example.com:8443/a#top", true},
      {"https://example.com?q=a;b&c='d'", true},  // passed whole, so no character is special
      {"", false},
      {"http://", false},
      {"https://:443/", false},
      {"https://user@/x", false},
      {"https:example.com", false},
      {"//example.com", false},
      {"example.com", false},
      {"ftp://example.com/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=com.example.ludo", false},
      {"mailto:someone@example.com", false},
      {"-https://example.com", false},  // would read as an option of xdg-open
      {" https://example.com", false},
      {"https://exa mple.com", false},
      {"https://example.com/\nrm -rf ~", false},
      {"https://example.com/\x7f", false},
  };
  for (const LinkCase& c : cases) {
    auto refusal = linkRefusal(c.url);
    // The quotes make the empty URL and the one with a leading space recognisable in a failure
    // report.
    EXPECT_EQ(!refusal.has_value(), c.opened) << '"' << c.url << "\" " << refusal.value_or("");
    // A refusal with an empty reason would pass the check above, so the text is checked too.
    if (refusal) {
      EXPECT_FALSE(refusal->empty());
    }
  }
}

}  // namespace
