#include "game/snakeladder/SL_DiceChild.h"

#include "engine/core/Animator.h"
#include "game/snakeladder/SL_GameManager.h"

namespace game {

SL_DiceChild::SL_DiceChild() { defineMethod("OnAnimFinished", &SL_DiceChild::OnAnimFinished); }

void SL_DiceChild::onEnable() {
  if (SL_Dice* d = dice.get()) d->showFace(d->PreValueOfDice);  // the last roll, until the new one is drawn
  // the animator keeps its place while switched off: every roll starts the clip afresh
  if (auto* anim = gameObject().getComponent<engine::Animator>()) anim->play(kRollState);
}

void SL_DiceChild::OnAnimFinished() {
  gameObject().setActive(false);
  SL_Dice* d = dice.get();
  if (!d) return;
  if (d->FrntImage) d->FrntImage->setActive(true);
  SL_GameManager* manager = SL_GameManager::Instance.get();
  if (manager && d->Token) manager->Move(*d->Token, d->value);
}

}  // namespace game
