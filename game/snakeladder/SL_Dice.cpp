/*
 * Rolls a player's dice: a tap swaps the still face for the rolling animation, draws the value and
 * prepares the face that shows it. The value then waits in the component until the animation ends.
 */
#include "game/snakeladder/SL_Dice.h"

#include "engine/core/Renderers.h"
#include "engine/core/World.h"
#include "game/snakeladder/Objects.h"
#include "game/snakeladder/SL_sound.h"

namespace game {

SL_Dice::SL_Dice() { defineMethod("OnMouseDown", &SL_Dice::OnMouseDown); }

void SL_Dice::OnMouseDown() {
  if (!IsActive) return;  // a second tap, or the computer's tap after a person's
  if (FrntImage) FrntImage->setActive(false);
  // This comes before the draw, while PreValueOfDice still holds the last roll for the rolling
  // child to show.
  if (Dice) Dice->setActive(true);
  IsActive = false;
  // The upper bound is excluded, so the roll is 1 to 6.
  value = world().random().range(1, 7);
  PreValueOfDice = value;
  showFace(value);
  if (SL_sound* sound = SL_sound::Instance.get()) SL_sound::Play(sound->Dice);
}

void SL_Dice::showFace(int pips) {
  Objects* objects = Objects::Instance.get();
  if (!objects || !FrntImage || pips < 1 || pips > static_cast<int>(objects->Dice.size())) return;
  if (auto* face = FrntImage->getComponent<engine::SpriteRenderer>())
    face->sprite = objects->Dice[static_cast<size_t>(pips - 1)];
}

void SL_Dice::exposeFields(engine::FieldSink& s) const {
  s.field("IsActive", engine::FieldValue(IsActive));
  s.field("value", value);
  s.field("PreValueOfDice", PreValueOfDice);
  s.fieldObject("Token", Token.get());
}

}  // namespace game
