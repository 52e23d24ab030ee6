#pragma once
// The seats and squares the rules tests name, shared by their files.
#include "ludo/rules/Board.hpp"

namespace rules_test {
inline constexpr int kBlue = 1, kYellow = 2, kGreen = 3, kRed = 4;
inline ludo::rules::TokenState onTrack(int square) { return {square, ludo::rules::kOutsideColumn, true}; }
}  // namespace rules_test
