// Turns a recipe into 16-bit mono samples at 44.1 kHz. The same recipe always
// gives the same samples: noise and jitter come from the recipe's seed.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/soundgen/Recipe.h"

namespace ludo::soundgen {

// Exactly round(duration * 44100) samples, normalised so the loudest one is
// `peak` of full scale. Throws RecipeError when the recipe renders silence.
std::vector<std::int16_t> render(const Recipe& recipe);

}  // namespace ludo::soundgen
