// Finishing: places, badges, the result panel, and settling the stake on leaving.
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

int& TurnController::homeCounter(const std::string& colour) {
  if (colour == "Blue") return blueTokensHome;
  if (colour == "Yellow") return yellowTokensHome;
  if (colour == "Green") return greenTokensHome;
  return redTokensHome;
}

void TurnController::markFinished(int seat) {
  switch (seat) {
    case 1: seat1Finished = true; break;
    case 2: seat2Finished = true; break;
    case 3: seat3Finished = true; break;
    case 4: seat4Finished = true; break;
    default: break;
  }
}

namespace {
// Seat `seat`'s corner shows the badge of place `place` (1-based).
void showBadge(int seat, int place) {
  MatchSetup* setup = MatchSetup::instance.get();
  if (!setup || seat < 1 || seat > 4 || place < 1 || place > static_cast<int>(setup->placeSprites.size()))
    return;
  engine::SpriteRenderer* badge = setup->placeBadges[seat - 1].get();
  if (!badge) {
    engine::warnOnce("MatchSetup: a place badge is not set; the place is not shown");
    return;
  }
  badge->sprite = setup->placeSprites[place - 1];
  badge->enabled = true;
  badge->gameObject().setActive(true);
}
}  // namespace

void TurnController::tokenFinished(engine::GameObject& token) {
  const std::string colour = groupOf(token);
  const int seat = seatOfColour(colour);
  if (seat == 0) return;
  int& count = homeCounter(colour);
  count += 1;
  if (count != 4) return;
  markFinished(seat);
  if (MatchConfig::mode == GameMode::Online) return;
  // four places at most, however long the seats play on behind the result
  if (placesGiven >= static_cast<int>(placeTokens.size())) return;

  placeTokens[placesGiven] = Obj(token);
  placesGiven += 1;
  showBadge(seat, placesGiven);

  const int seats = MatchConfig::seatCount;
  const bool computerMatch = isComputerMatch();
  const bool mainColour = MatchConfig::mainColour == parseColour(colour);
  if (seats == 2) {
    passTurn();
    if (computerMatch) settleComputerMatch(mainColour);
    checkWin();
  } else if ((seats == 3 || seats == 4) && placesGiven == 1) {
    passTurn();
    if (computerMatch) {
      settleComputerMatch(mainColour);
      checkWin();  // the first finisher decides a computer match
    }
  }
  if (placesGiven == seats - 1) {
    passTurn();
    checkWin();
  }
}

void TurnController::checkWin() {
  if (placesGiven >= static_cast<int>(placeTokens.size())) {
    if (engine::GameObject* panel = resultPanel.get()) panel->setActive(true);
    return;
  }
  if (!placeTokens[placesGiven]) {
    // the next place goes to the first seat in play not ranked yet
    for (int s = 1; s <= 4; ++s) {
      engine::GameObject* candidate = tokenOfSeat[s - 1].get();
      if (!candidate) continue;
      bool ranked = false;
      for (int i = 0; i < placesGiven; ++i)
        if (placeTokens[i] && placeTokens[i]->name() == candidate->name()) ranked = true;
      if (!ranked) {
        placeTokens[placesGiven] = Obj(candidate);
        break;
      }
    }
  }
  placesGiven += 1;
  // the badge goes to the colour just ranked, not to whoever has the turn now
  if (engine::GameObject* ranked = placeTokens[placesGiven - 1].get())
    showBadge(seatOfColour(groupOf(*ranked)), placesGiven);
  if (engine::GameObject* panel = resultPanel.get()) panel->setActive(true);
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
