// The computer's choice among several tokens that may use its roll.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/calculation.h"
#include "game/ludo/GameManager.h"
#include "game/ludo/Seats.h"
#include "game/ludo/coinScript.h"
#include "game/ludo/onDsabledButton.h"

namespace game {

using namespace ludo;

void GameManager::AutoMoveBot() {
  engine::GameObject* dice = world().find("Dice");
  engine::GameObject* body = dice ? dice->child(0) : nullptr;
  Dics* d = body ? body->getComponent<Dics>() : nullptr;
  if (d && d->Button) return;  // the dice is waiting: no roll is being played

  engine::GameObject* group = world().find(colourOfSeat(calculation::Player));
  Bot_Coin.clear();
  if (group)
    for (size_t i = 0; i < 4 && i < group->childCount(); ++i)
      if (markOf(*group->child(i)) == 1) Bot_Coin.emplace_back(group->child(i));
  const int n = static_cast<int>(Bot_Coin.size());
  const int r = world().random().range(0, n);  // drawn every time, used by the plain choice only
  if (n < 2) return;                           // a lone candidate is already on its way

  if (!calculation::BotAdvanced) {
    autoMoveObject = Bot_Coin[r];
  } else {
    const int roll = calculation::moveValue;
    auto script = [](const Obj& o) { return o ? o->getComponent<coinScript>() : nullptr; };
    Obj chosen;
    // 1. capture: the square it lands on by plain addition holds a main-player token
    for (auto& cand : Bot_Coin) {
      coinScript* c = script(cand);
      if (!c) continue;
      for (auto& mine : MainToken) {
        coinScript* m = script(mine);
        if (m && c->moveValueFrom + roll == m->moveValueFrom) {
          chosen = cand;
          break;
        }
      }
      if (chosen) break;
    }
    // 2. a six brings a token out of the yard
    if (!chosen && roll == 6)
      for (auto& cand : Bot_Coin)
        if (coinScript* c = script(cand); c && !c->moveble) {
          chosen = cand;
          break;
        }
    // 3. move a token that is not safe, so safe ones stay safe
    if (!chosen)
      for (auto& cand : Bot_Coin)
        if (coinScript* c = script(cand); c && !c->onStar) {
          chosen = cand;
          break;
        }
    // 4. otherwise the last candidate
    autoMoveObject = chosen ? chosen : Bot_Coin.back();
  }
  double delay = calculation::GameMode == "challange" ? world().random().range(0.5f, 1.0f) : 0.4;
  invoke("AutoMave", delay);
}

}  // namespace game
