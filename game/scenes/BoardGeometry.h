#pragma once
// The 15x15 board the art is drawn on: cell (col, row) with row 0 at the top;
// in the world the board is centred on the origin with y up and cells 0.38 wide.
#include <array>
#include <string_view>

#include "engine/core/Math.h"
#include "ludo/rules/Board.hpp"

namespace game::board {

inline constexpr float kCell = 0.38f;
inline constexpr float kBoardWidth = 15 * kCell;  // 5.7: the camera shows it edge to edge
inline constexpr int kSquares = 76;               // 1..52 the ring, then the four home columns

struct Cell {
  float col = 0, row = 0;
};

inline engine::Vec3 toWorld(Cell c) { return {(c.col - 7) * kCell, (7 - c.row) * kCell, 0}; }

// The cell of square 1..76; {7, 7} (the middle) for anything else.
Cell squareCell(int square);
inline engine::Vec3 squarePosition(int square) { return toWorld(squareCell(square)); }

// The four token spots of a colour's yard ("Blue", "Yellow", "Green", "Red").
std::array<Cell, 4> yardSpots(std::string_view colour);
// The middle of a colour's 6x6 yard.
Cell yardCentre(std::string_view colour);

// Safe squares: the four start squares and the star squares eight ahead of them, where the
// rules capture nothing; the board draws and spreads tokens on the same squares.
inline constexpr std::array<int, 8> kSafeSquares = ::ludo::rules::kSafeSquares;
// Safe squares on the left and right arms spread tokens along x, the others along y.
bool spreadsAlongX(int square);
// The spreading distance: five tokens spread stay inside their 0.38 square.
inline constexpr float kSpread = 0.035f;

}  // namespace game::board
