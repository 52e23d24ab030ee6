#pragma once
// The offline match's rhythm, in seconds of game time: how long each step of a
// turn waits before the next. These are the match's designed timings (the
// tests of turns, moves and captures step through them), gathered here so the
// dice and the turn controller read one list.
namespace game::ludo::timing {

/// The dice hands its roll to the turn controller this long after the tap,
/// whatever the length of its rolling animation.
inline constexpr double kRollHandOver = 0.8;
/// A third six in a row is void: the turn passes this long after that roll.
inline constexpr double kVoidSixPass = 1.0;

/// A computer seat rolls its ready dice after this in a match against the computer...
inline constexpr double kComputerRoll = 0.5;
/// ...and chooses among several tokens after this;
inline constexpr double kComputerChoice = 0.4;
/// in a stake match it takes a random time in this range for either, as a person would.
inline constexpr float kStakeThinkMin = 0.5f;
inline constexpr float kStakeThinkMax = 1.0f;

/// A lone token that may use the roll (or, on a six with every token in the yard,
/// the first one) moves by itself after this.
inline constexpr double kLoneTokenMove = 0.4;
/// The current seat's dice appears this long after the turn came to it.
inline constexpr double kShowDice = 0.5;
/// A move that earns no other roll passes the turn this long after it ends;
/// a capture in that time cancels the pass and gives the seat another roll.
inline constexpr double kPassAfterMove = 0.5;

}  // namespace game::ludo::timing
