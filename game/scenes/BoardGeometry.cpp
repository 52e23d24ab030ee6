#include "game/scenes/BoardGeometry.h"

namespace game::board {

namespace {
// The common track in walking order, from Yellow's start square.
constexpr std::array<Cell, 52> kRing = {{
    {6, 13}, {6, 12}, {6, 11}, {6, 10}, {6, 9},  {5, 8},  {4, 8},  {3, 8},  {2, 8},  {1, 8},  {0, 8},
    {0, 7},  {0, 6},  {1, 6},  {2, 6},  {3, 6},  {4, 6},  {5, 6},  {6, 5},  {6, 4},  {6, 3},  {6, 2},
    {6, 1},  {6, 0},  {7, 0},  {8, 0},  {8, 1},  {8, 2},  {8, 3},  {8, 4},  {8, 5},  {9, 6},  {10, 6},
    {11, 6}, {12, 6}, {13, 6}, {14, 6}, {14, 7}, {14, 8}, {13, 8}, {12, 8}, {11, 8}, {10, 8}, {9, 8},
    {8, 9},  {8, 10}, {8, 11}, {8, 12}, {8, 13}, {8, 14}, {7, 14}, {6, 14},
}};

// The middle of each colour's triangle in the 3x3 centre, as the art places it.
constexpr Cell kYellowCentre{7, 8}, kGreenCentre{6, 7}, kRedCentre{7, 6}, kBlueCentre{8, 7};
}  // namespace

Cell squareCell(int square) {
  if (square >= 1 && square <= 52) return kRing[square - 1];
  // home columns: five squares from the board's edge towards the middle, then the centre
  if (square >= 53 && square <= 57) return {7, static_cast<float>(13 - (square - 53))};
  if (square == 58) return kYellowCentre;
  if (square >= 59 && square <= 63) return {static_cast<float>(1 + (square - 59)), 7};
  if (square == 64) return kGreenCentre;
  if (square >= 65 && square <= 69) return {7, static_cast<float>(1 + (square - 65))};
  if (square == 70) return kRedCentre;
  if (square >= 71 && square <= 75) return {static_cast<float>(13 - (square - 71)), 7};
  if (square == 76) return kBlueCentre;
  return {7, 7};
}

Cell yardCentre(std::string_view colour) {
  if (colour == "Green") return {2.5f, 2.5f};
  if (colour == "Red") return {11.5f, 2.5f};
  if (colour == "Yellow") return {2.5f, 11.5f};
  return {11.5f, 11.5f};  // Blue
}

std::array<Cell, 4> yardSpots(std::string_view colour) {
  // the corner cells of the yard's inner 4x4, as the art draws the spots
  Cell c = yardCentre(colour);
  return {{{c.col - 1.5f, c.row - 1.5f},
           {c.col + 1.5f, c.row - 1.5f},
           {c.col - 1.5f, c.row + 1.5f},
           {c.col + 1.5f, c.row + 1.5f}}};
}

bool spreadsAlongX(int square) {
  Cell c = squareCell(square);
  return c.row >= 6 && c.row <= 8;
}

}  // namespace game::board
