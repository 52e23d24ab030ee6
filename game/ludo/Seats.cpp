/*
 * Maps colours to seats 1..4 and decides from the shared match settings which seats play. A seat
 * of 0 stands for no colour or no seat throughout, so callers test for it before using a seat as
 * an index. The last functions read a token's group from its parent and its mark from its
 * animator.
 */
#include "game/ludo/Seats.h"

#include "game/core/DataNames.h"
#include "ludo/rules/Board.hpp"

#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"
#include "game/core/SharedState.h"

namespace game::ludo {

// The match is exact, including case: "Blue" gives 1, "blue" gives 0.
int seatOfColour(std::string_view colour) {
  for (int s = 1; s <= 4; ++s)
    if (colour == kColours[s - 1]) return s;
  return 0;
}

int startSquare(std::string_view colour) { return ::ludo::rules::startSquare(seatOfColour(colour)); }

bool inOwnHomeColumn(std::string_view colour, int square) {
  return ::ludo::rules::inHomeColumn(seatOfColour(colour), square);
}

int mainSeat() { return seatOf(MatchConfig::mainColour); }

namespace {
// Two seats are always opposite colours: Blue with Green, or Yellow with Red.
bool blueGreenPair() {
  const Colour main = MatchConfig::mainColour;
  return main == Colour::Blue || main == Colour::Green;
}
bool yellowRedPair() {
  const Colour main = MatchConfig::mainColour;
  return main == Colour::Yellow || main == Colour::Red;
}
}  // namespace

bool seatInPlay(int seat) {
  // With two seats and Red as main colour, seats 2 and 4 play; a main colour in neither pair seats
  // nobody, and firstSeatInPlay() then returns 0.
  switch (MatchConfig::seatCount) {
    case 2:
      if (blueGreenPair()) return seat == 1 || seat == 3;
      if (yellowRedPair()) return seat == 2 || seat == 4;
      return false;
    case 3: return seat == 1 || seat == 3 || seat == 4;
    case 4: return seat >= 1 && seat <= 4;
    default: return false;
  }
}

int firstSeatInPlay() {
  for (int s = 1; s <= 4; ++s)
    if (seatInPlay(s)) return s;
  return 0;
}

bool isComputerMatch() {
  // MatchSetup also takes the stake by this test, so a mode added here costs coins at the start.
  return MatchConfig::mode == GameMode::Bot || MatchConfig::mode == GameMode::Challenge;
}

std::string groupOf(const engine::GameObject& token) {
  return token.parent() ? token.parent()->name() : std::string();
}

// A token without an animator reads as 0, the same as a mark of 0.
int markOf(const engine::GameObject& token) {
  auto* anim = token.getComponent<engine::Animator>();
  return anim ? anim->getInteger(animation::mark) : 0;
}

void setMark(engine::GameObject& token, int k) {
  if (auto* anim = token.getComponent<engine::Animator>()) anim->setInteger(animation::mark, k);
}

}  // namespace game::ludo
