#include "game/ludo/Seats.h"
#include "game/core/DataNames.h"

#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"
#include "game/core/SharedState.h"

namespace game::ludo {

int seatOfColour(std::string_view colour) {
  for (int s = 1; s <= 4; ++s)
    if (colour == kColours[s - 1]) return s;
  return 0;
}

int startSquare(std::string_view colour) {
  if (colour == "Yellow") return 1;
  if (colour == "Green") return 14;
  if (colour == "Red") return 27;
  if (colour == "Blue") return 40;
  return 0;
}

bool inOwnHomeColumn(std::string_view colour, int square) {
  if (colour == "Yellow") return square >= 53 && square <= 58;
  if (colour == "Green") return square >= 59 && square <= 64;
  if (colour == "Red") return square >= 65 && square <= 70;
  if (colour == "Blue") return square >= 71 && square <= 76;
  return false;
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

int nextSeat(int seat) {
  // the seats in play after `seat` in the order of play, wrapping; a seat that is not in play
  // (a hidden group holding the turn) passes it on too, so no turn can stall on it
  for (int step = 1; step <= 4; ++step) {
    const int next = (seat - 1 + step) % 4 + 1;
    if (seat >= 1 && seat <= 4 && seatInPlay(next)) return next;
  }
  return seat;
}

int firstSeatInPlay() {
  for (int s = 1; s <= 4; ++s)
    if (seatInPlay(s)) return s;
  return 0;
}

bool isComputerMatch() {
  return MatchConfig::mode == GameMode::Bot || MatchConfig::mode == GameMode::Challenge;
}

std::string groupOf(const engine::GameObject& token) {
  return token.parent() ? token.parent()->name() : std::string();
}

int markOf(const engine::GameObject& token) {
  auto* anim = token.getComponent<engine::Animator>();
  return anim ? anim->getInteger(animation::mark) : 0;
}

void setMark(engine::GameObject& token, int k) {
  if (auto* anim = token.getComponent<engine::Animator>()) anim->setInteger(animation::mark, k);
}

}  // namespace game::ludo
