// The computer's choice among several tokens that may use its roll.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/CallNames.h"
#include "game/core/DataNames.h"
#include "game/core/SharedState.h"
#include "game/ludo/Dice.h"
#include "game/ludo/MatchTiming.h"
#include "game/ludo/Seats.h"
#include "game/ludo/Token.h"
#include "game/ludo/TurnController.h"

namespace game {

using namespace ludo;

void TurnController::autoMoveComputer() {
  engine::GameObject* dice = world().find(objects::activeDice);
  engine::GameObject* body = dice ? dice->child(0) : nullptr;
  DiceBody* d = body ? body->getComponent<DiceBody>() : nullptr;
  if (d && d->acceptsTap) return;  // the dice is waiting: no roll is being played

  engine::GameObject* group = world().find(colourOfSeat(MatchProgress::seat));
  computerCandidates.clear();
  if (group)
    for (size_t i = 0; i < 4 && i < group->childCount(); ++i)
      if (markOf(*group->child(i)) == 1) computerCandidates.emplace_back(group->child(i));
  const int n = static_cast<int>(computerCandidates.size());
  const int r = world().random().range(0, n);  // drawn every time, used by the plain choice only
  if (n < 2) return;                           // a lone candidate is already on its way

  if (!MatchConfig::smartComputer) {
    autoMoveToken = computerCandidates[r];
  } else {
    const int roll = MatchProgress::stepsLeft;
    auto script = [](const Obj& o) { return o ? o->getComponent<Token>() : nullptr; };
    Obj chosen;
    // 1. capture: the square it lands on by plain addition holds a main-player token
    for (auto& cand : computerCandidates) {
      Token* c = script(cand);
      if (!c) continue;
      for (auto& mine : mainTokens) {
        Token* m = script(mine);
        if (m && c->square + roll == m->square) {
          chosen = cand;
          break;
        }
      }
      if (chosen) break;
    }
    // 2. a six brings a token out of the yard
    if (!chosen && roll == 6)
      for (auto& cand : computerCandidates)
        if (Token* c = script(cand); c && !c->outOfYard) {
          chosen = cand;
          break;
        }
    // 3. move a token that is not safe, so safe ones stay safe
    if (!chosen)
      for (auto& cand : computerCandidates)
        if (Token* c = script(cand); c && !c->onSafeSquare) {
          chosen = cand;
          break;
        }
    // 4. otherwise the last candidate
    autoMoveToken = chosen ? chosen : computerCandidates.back();
  }
  double delay = MatchConfig::mode == GameMode::Challenge
                     ? world().random().range(timing::kStakeThinkMin, timing::kStakeThinkMax)
                     : timing::kComputerChoice;
  invoke(calls::autoMove, delay);
}

}  // namespace game
