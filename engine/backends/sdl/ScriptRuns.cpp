#include "engine/backends/sdl/ScriptRuns.h"

#include "engine/core/Utf8.h"

namespace engine::sdl {
namespace {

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
