/*
 * Decodes UTF-8 one code point at a time, sorts each into a script or neutral, and encodes it
 * again into the current run. Because text passes through nextCodePoint and back through
 * appendUtf8, bad bytes reach a run only as U+FFFD.
 */
#include "engine/backends/sdl/ScriptRuns.h"

namespace engine::sdl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isDevanagari(char32_t cp) {
  return (cp >= 0x0900 && cp <= 0x097F) ||  // Devanagari
         (cp >= 0xA8E0 && cp <= 0xA8FF) ||  // Devanagari Extended
         (cp >= 0x1CD0 && cp <= 0x1CFF);    // Vedic Extensions
}

// Characters every font has and that take the script of their neighbours.
bool isNeutral(char32_t cp) {
  if (cp < 0x80) return !((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z'));
  return (cp >= 0x2000 && cp <= 0x206F)  // general punctuation, joiners, spaces
         || cp == 0x00A0;
}

}  // namespace

// Needs pos < s.size(), as the lead byte is read unchecked. It always moves pos by at least one,
// so a loop over the text ends.
char32_t nextCodePoint(std::string_view s, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(pos);
  // The lead byte's high bits give the number of bytes to follow; -1 marks a stray continuation
  // byte or an impossible lead.
  int extra = lead < 0x80           ? 0
              : (lead >> 5) == 0x6  ? 1
              : (lead >> 4) == 0xE  ? 2
              : (lead >> 3) == 0x1E ? 3
                                    : -1;
  if (extra < 0) {
    ++pos;
    return kReplacement;
  }
  // Keeps the lead's payload bits: with two bytes to follow the mask is 0x0F, so E0 A4 95 gives 0,
  // then 0x24, then 0x915.
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (size_t i = 1; i <= static_cast<size_t>(extra); ++i) {
    // a cut-off sequence is one bad character, not one per byte
    if (pos + i >= s.size() || (byte(pos + i) & 0xC0) != 0x80) {
      // Stops at the byte that broke the sequence, which is then decoded as a start of its own.
      pos += i;
      return kReplacement;
    }
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  pos += static_cast<size_t>(extra) + 1;
  // The smallest value each length may hold: C0 80 decodes to 0, below 0x80, and is refused as
  // overlong.
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::vector<ScriptRun> splitByScript(std::string_view utf8) {
  std::vector<ScriptRun> runs;
  std::string pendingNeutral;  // neutral text seen before the first lettered run
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = nextCodePoint(utf8, pos);
    if (isNeutral(cp)) {
      appendUtf8(runs.empty() ? pendingNeutral : runs.back().text, cp);
      continue;
    }
    // Whatever is not Devanagari counts as Latin, U+FFFD included, so a bad byte inside Hindi text
    // splits the run.
    Script script = isDevanagari(cp) ? Script::Devanagari : Script::Latin;
    if (runs.empty() || runs.back().script != script) {
      // Only the first run can receive neutral text here: "12 क" becomes one Devanagari run.
      runs.push_back({script, std::move(pendingNeutral)});
      pendingNeutral.clear();
    }
    appendUtf8(runs.back().text, cp);
  }
  // Text with no letters, such as "12:30", still gives one run; empty text gives none.
  if (runs.empty() && !pendingNeutral.empty()) runs.push_back({Script::Latin, std::move(pendingNeutral)});
  return runs;
}

}  // namespace engine::sdl
