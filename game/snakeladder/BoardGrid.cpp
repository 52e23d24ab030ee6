#include "game/snakeladder/BoardGrid.h"

namespace game::snakeladder {

engine::Vec2 squareCentrePx(int n) {
  int row = (n - 1) / 10;
  int col = (n - 1) % 10;
  if (row % 2 == 1) col = 9 - col;  // odd rows run right to left
  return {kCellPx * col + kCellPx / 2, kBoardPx - (kCellPx * row + kCellPx / 2)};
}

}  // namespace game::snakeladder
