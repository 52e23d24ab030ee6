/*
 * Rolls the dice once each time it is enabled and swaps the still face for the roll animation; the
 * token moves later, when that animation calls rollFinished. A roll clears tappable and only
 * onEnable sets it again, which keeps a second roll out.
 */
#include "game/snakeladder/SnakeLadderDice.h"

#include "engine/core/Renderers.h"
#include "engine/core/World.h"
#include "game/snakeladder/SnakeLadderBoard.h"
#include "game/snakeladder/SnakeLadderSound.h"

namespace game {

void SnakeLadderDice::rollOnTap() {
  if (!tappable) return;  // a second tap, or the computer's tap after a person's
  if (stillFace) stillFace->setActive(false);
  // Switched on before the draw, so an onEnable that runs at once still finds the earlier roll in
  // previousRoll.
  if (rollAnimation) rollAnimation->setActive(true);
  tappable = false;
  // The upper bound is exclusive, giving 1 to 6.
  roll = world().random().range(1, 7);
  previousRoll = roll;
  showFace(roll);
  if (SnakeLadderSound* sound = SnakeLadderSound::instance.get()) SnakeLadderSound::play(sound->rollSound);
}

void SnakeLadderDice::showFace(int pips) {
  SnakeLadderBoard* objects = SnakeLadderBoard::instance.get();
  if (!objects || !stillFace || pips < 1 || pips > static_cast<int>(objects->faceSprites.size())) return;
  if (auto* face = stillFace->getComponent<engine::SpriteRenderer>())
    face->sprite = objects->faceSprites[static_cast<size_t>(pips - 1)];
}

void SnakeLadderDice::exposeFields(engine::FieldSink& s) const {
  s.field("tappable", engine::FieldValue(tappable));
  s.field("roll", roll);
  s.field("previousRoll", previousRoll);
  s.fieldObject("token", token.get());
}

}  // namespace game
