#pragma once
// Splits text into runs of one writing system, so each run is shaped with
// the font that has its letters: Noto Sans Devanagari has no Latin letters,
// DejaVu Sans has no Devanagari.
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl {

enum class Script { Latin, Devanagari };

struct ScriptRun {
  Script script;
  std::string text;  // valid UTF-8; bad bytes become U+FFFD
  bool operator==(const ScriptRun&) const = default;
};

// Spaces, digits and punctuation belong to the run around them (the one
// before, or the one after at the start), so a Hindi sentence with a comma
// stays one run and shapes as one.
std::vector<ScriptRun> splitByScript(std::string_view utf8);

}  // namespace engine::sdl
