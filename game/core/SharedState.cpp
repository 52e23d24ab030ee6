/*
 * Translates modes and colours to and from their data texts, and puts the shared holders back to
 * their starting values. Each name table is indexed by the enum's number, so table and enum must
 * keep the same order and length. The resets repeat the header's initial values by hand, so a new
 * field or a changed default has to be entered in both places.
 */
#include "game/core/SharedState.h"

#include <array>

namespace game {

namespace {
// Data texts by enum value; the mode's "challange" is spelled as stored and sent.
constexpr std::array<std::string_view, 5> kModeNames = {"", "Local", "Bot", "challange", "Online"};
constexpr std::array<std::string_view, 5> kColourNames = {"", "Blue", "Yellow", "Green", "Red"};
}  // namespace

std::string_view modeName(GameMode mode) { return kModeNames[static_cast<size_t>(mode)]; }

GameMode parseGameMode(std::string_view text) {
  // Slot 0 can be skipped because empty text ends at None anyway; "challange" matches at index 3
  // and gives Challenge.
  for (size_t i = 1; i < kModeNames.size(); ++i)
    if (text == kModeNames[i]) return static_cast<GameMode>(i);
  return GameMode::None;
}

std::string_view colourName(Colour colour) { return kColourNames[static_cast<size_t>(colour)]; }

Colour parseColour(std::string_view text) {
  // The match is case-sensitive: "Green" gives seat colour 3, "green" gives None.
  for (size_t i = 1; i < kColourNames.size(); ++i)
    if (text == kColourNames[i]) return static_cast<Colour>(i);
  return Colour::None;
}

void MatchConfig::resetForTests() {
  mode = GameMode::None;
  seatCount = 0;
  mainColour = Colour::None;
  stake = 0;
  smartComputer = snakeLadderComputer = false;
  opponentIcon = 0;
  opponentSprite.clear();
  offeredRoomCode = 0;
}

void MatchProgress::resetForTests() {
  seat = roll = stepsLeft = 0;
  lastMoveRoll.reset();
  walkingToken.reset();
  computerColour = Colour::None;
  mainPlayerWon = showResultOnStart = false;
}

void Identity::resetForTests() {
  userId.reset();
  otherUserId.reset();
  onlineName.reset();
  avatarSprite.clear();
}

void Session::resetForTests() { startScreensPassed = onlineRequested = rewardClaimed = advertDue = false; }

void OnlineMatch::resetForTests() {
  seat = Colour::None;
  tokenName.reset();
  stepsLeft = otherStepsLeft = playerCount = 0;
  walkingToken.reset();
  otherWalkingToken.reset();
  roll = 1;
}

void resetSharedStateForTests() {
  MatchConfig::resetForTests();
  MatchProgress::resetForTests();
  Identity::resetForTests();
  Session::resetForTests();
  OnlineMatch::resetForTests();
}

}  // namespace game
