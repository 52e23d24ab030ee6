#pragma once
// Where the board picture draws each square: 10 x 10 cells of 100 px in a
// 1000-px picture, square 1 at the bottom left, rows going back and forth,
// square 100 at the top left.
#include "engine/core/Math.h"

namespace game::snakeladder {

inline constexpr int kSquareCount = 100;
inline constexpr float kBoardPx = 1000.0f;
inline constexpr float kCellPx = 100.0f;

// Centre of square n (1..100) in picture pixels, y down from the top edge.
engine::Vec2 squareCentrePx(int n);

}  // namespace game::snakeladder
