// Finishing: the places the match gives, their badges, the result panel, and
// settling the stake.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Renderers.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneIndex.h"
#include "game/core/SharedState.h"
#include "game/ludo/MatchSetup.h"
#include "game/ludo/Seats.h"
#include "game/ludo/TurnController.h"

namespace game {

using namespace ludo;
namespace rules = ::ludo::rules;

namespace {
engine::SpriteRenderer* badgeOf(int seat) {
  MatchSetup* setup = MatchSetup::instance.get();
  return setup && seat >= 1 && seat <= 4 ? setup->placeBadges[seat - 1].get() : nullptr;
}

// Seat `seat`'s corner shows the badge of place `place` (1-based).
void showBadge(int seat, int place) {
  MatchSetup* setup = MatchSetup::instance.get();
  if (!setup || place < 1 || place > static_cast<int>(setup->placeSprites.size())) return;
  engine::SpriteRenderer* badge = badgeOf(seat);
  if (!badge) {
    engine::warnOnce("MatchSetup: a place badge is not set; the place is not shown");
    return;
  }
  badge->sprite = setup->placeSprites[place - 1];
  badge->enabled = true;
  badge->gameObject().setActive(true);
}
}  // namespace

void TurnController::showPlace(int seat) {
  m_places.push_back(seat);
  showBadge(seat, static_cast<int>(m_places.size()));
}

void TurnController::clearPlaces() {
  m_places.clear();
  for (int seat = 1; seat <= 4; ++seat)
    if (engine::SpriteRenderer* badge = badgeOf(seat)) badge->enabled = false;
}

size_t TurnController::placesShownAtTheEnd() const {
  const rules::MatchState& state = m_match->state();
  // a four-seat match against the computer names its winner and the runner-up only, as it
  // always has; every other match shows its whole ranking
  if (state.end == rules::MatchEnd::FirstFinisher && state.seats.size() == 4)
    return std::min<size_t>(2, state.places.size());
  return state.places.size();
}

void TurnController::seatFinishedMove(const rules::MoveOutcome& move) {
  if (!move.seatFinished) return;
  if (!move.matchOver) {
    showPlace(move.seat);
    passTurn();  // a finished seat's turn ends at once
    return;
  }
  // the match is decided: the places the match gives, the count and the stake, the result
  if (isComputerMatch()) settleComputerMatch(m_match->winner() == mainSeat());
  const std::vector<int>& ranking = m_match->state().places;
  for (size_t place = m_places.size(); place < placesShownAtTheEnd(); ++place) showPlace(ranking[place]);
  passTurn();  // no one's turn: no dice waits behind the result
  showResultPanel();
}

void TurnController::showResultPanel() {
  if (engine::GameObject* panel = resultPanel.get()) panel->setActive(true);
}

void TurnController::settleComputerMatch(bool mainColourWon) {
  if (m_settled) return;
  m_settled = true;
  MatchProgress::mainPlayerWon = mainColourWon;
  // the count and the coins it goes with are stored together: a kill cannot keep one alone. The
  // stake held at the start comes back with as much again, the moment the match is won.
  PlayerPrefs::transaction([mainColourWon] {
    const auto key = mainColourWon ? keys::wins : keys::losses;
    PlayerPrefs::setInt(key, PlayerPrefs::getInt(key) + 1);
    if (mainColourWon)
      PlayerPrefs::setInt(keys::coins, PlayerPrefs::getInt(keys::coins) + 2 * MatchConfig::stake);
  });
}

void TurnController::leaveMatch() {
  if (m_left) return;
  m_left = true;
  // the stake was settled already: held at the start, paid back twice when the match was won;
  // leaving undecided leaves it taken, as a lost match does
  world().loadScene(kMenuScene);
}

}  // namespace game
