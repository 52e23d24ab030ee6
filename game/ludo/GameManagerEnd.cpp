// Finishing: places, badges, the result panel, and settling the stake on leaving.
#include "engine/core/GameObject.h"
#include "engine/core/Renderers.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/calculation.h"
#include "game/ludo/GameManager.h"
#include "game/ludo/Seats.h"
#include "game/ludo/set.h"

namespace game {

using namespace ludo;

namespace {
constexpr int kMenuSceneIndex = 0;  // the menu is build index 0
}  // namespace

int& GameManager::homeCounter(const std::string& colour) {
  if (colour == "Blue") return blueHomeCoin;
  if (colour == "Yellow") return yellowHomeCoin;
  if (colour == "Green") return greenHomeCoin;
  return redHomeCoin;
}

void GameManager::markFinished(int seat) {
  switch (seat) {
    case 1: notPlayer_1 = true; break;
    case 2: notPlayer_2 = true; break;
    case 3: notPlayer_3 = true; break;
    case 4: notPlayer_4 = true; break;
    default: break;
  }
}

namespace {
// Seat `seat`'s corner shows the badge of place `place` (1-based).
void showBadge(int seat, int place) {
  set* setup = set::setInstance.get();
  if (!setup || seat < 1 || seat > 4 || place < 1 || place > static_cast<int>(setup->Rank.size())) return;
  engine::SpriteRenderer* badge = setup->RankRenderer[seat - 1].get();
  if (!badge) return;
  badge->sprite = setup->Rank[place - 1];
  badge->enabled = true;
  badge->gameObject().setActive(true);
}
}  // namespace

void GameManager::tokenFinished(engine::GameObject& token) {
  const std::string colour = groupOf(token);
  const int seat = seatOfColour(colour);
  if (seat == 0) return;
  int& count = homeCounter(colour);
  count += 1;
  if (count != 4) return;
  markFinished(seat);
  if (calculation::GameMode == "Online") return;
  // four places at most, however long the seats play on behind the result
  if (Rank >= static_cast<int>(rank_.size())) return;

  rank_[Rank] = Obj(token);
  Rank += 1;
  showBadge(seat, Rank);

  const int seats = calculation::totalPlayer;
  const bool computerMatch = isComputerMatch();
  const bool mainColour = calculation::mainPlyer_colour == colour;
  if (seats == 2) {
    PlayerChange();
    if (computerMatch && mainColour) calculation::isEndGame = true;
    checkWin();
  } else if ((seats == 3 || seats == 4) && Rank == 1) {
    PlayerChange();
    if (computerMatch) {
      if (mainColour) calculation::isEndGame = true;
      checkWin();  // the first finisher decides a computer match
    }
  }
  if (Rank == seats - 1) {
    PlayerChange();
    checkWin();
  }
}

void GameManager::checkWin() {
  if (Rank >= static_cast<int>(rank_.size())) {
    if (engine::GameObject* panel = winPanel.get()) panel->setActive(true);
    return;
  }
  if (!rank_[Rank]) {
    // the next place goes to the first seat in play not ranked yet
    for (int s = 1; s <= 4; ++s) {
      engine::GameObject* candidate = coin_Object[s - 1].get();
      if (!candidate) continue;
      bool ranked = false;
      for (int i = 0; i < Rank; ++i)
        if (rank_[i] && rank_[i]->name() == candidate->name()) ranked = true;
      if (!ranked) {
        rank_[Rank] = Obj(candidate);
        break;
      }
    }
  }
  Rank += 1;
  showBadge(calculation::Player, Rank);
  if (engine::GameObject* panel = winPanel.get()) panel->setActive(true);
}

void GameManager::checkWinOnline() {
  if (engine::GameObject* panel = winPanel.get()) panel->setActive(true);
}

void GameManager::LeaveGame() {
  if (m_left) return;
  m_left = true;
  if (isComputerMatch()) {
    int coins = PlayerPrefs::GetInt(keys::coin);
    coins += calculation::isEndGame ? calculation::Price : -calculation::Price;
    PlayerPrefs::SetInt(keys::coin, coins);  // may go below zero: a lost stake is owed
  }
  world().loadScene(kMenuSceneIndex);
}

}  // namespace game
