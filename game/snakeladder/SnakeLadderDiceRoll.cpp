#include "game/snakeladder/SnakeLadderDiceRoll.h"

#include "engine/core/Animator.h"
#include "engine/core/Log.h"
#include "game/snakeladder/SnakeLadderTurns.h"

namespace game {

void SnakeLadderDiceRoll::onEnable() {
  if (SnakeLadderDice* d = dice.get())
    d->showFace(d->previousRoll);  // the last roll, until the new one is drawn
  // the animator keeps its place while switched off: every roll starts the clip afresh
  if (auto* anim = gameObject().getComponent<engine::Animator>()) anim->play(kRollState);
}

void SnakeLadderDiceRoll::rollFinished() {
  gameObject().setActive(false);
  SnakeLadderDice* d = dice.get();
  if (!d) {
    engine::warnOnce("SnakeLadderDiceRoll: its dice is not set; a roll goes nowhere");
    return;
  }
  if (d->stillFace) d->stillFace->setActive(true);
  SnakeLadderTurns* manager = SnakeLadderTurns::instance.get();
  if (manager && d->token) manager->move(*d->token, d->roll);
}

}  // namespace game
