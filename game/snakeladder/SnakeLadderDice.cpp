#include "game/snakeladder/SnakeLadderDice.h"

#include "engine/core/Renderers.h"
#include "engine/core/World.h"
#include "game/snakeladder/SnakeLadderBoard.h"
#include "game/snakeladder/SnakeLadderSound.h"

namespace game {

void SnakeLadderDice::rollOnTap() {
  if (!tappable) return;  // a second tap, or the computer's tap after a person's
  if (stillFace) stillFace->setActive(false);
  if (rollAnimation) rollAnimation->setActive(true);
  tappable = false;
  value = world().random().range(1, 7);
  previousRoll = value;
  showFace(value);
  if (SnakeLadderSound* sound = SnakeLadderSound::Instance.get()) SnakeLadderSound::Play(sound->rollSound);
}

void SnakeLadderDice::showFace(int pips) {
  SnakeLadderBoard* objects = SnakeLadderBoard::Instance.get();
  if (!objects || !stillFace || pips < 1 || pips > static_cast<int>(objects->faceSprites.size())) return;
  if (auto* face = stillFace->getComponent<engine::SpriteRenderer>())
    face->sprite = objects->faceSprites[static_cast<size_t>(pips - 1)];
}

void SnakeLadderDice::exposeFields(engine::FieldSink& s) const {
  s.field("IsActive", engine::FieldValue(tappable));
  s.field("value", value);
  s.field("PreValueOfDice", previousRoll);
  s.fieldObject("Token", token.get());
}

}  // namespace game
