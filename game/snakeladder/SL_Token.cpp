/*
 * Moves a token a little on every tick, first along a walk and then up or down to wherever the
 * last square leads. A walk lasts while StepMove counts up to Index; finishWalk then leaves the
 * token at rest or sets DirMove, and jumpStep slides it to the new Index and hands it back to
 * walkStep. IsPlaySoundIndex also marks that a walk still has to be finished. StepMove only counts
 * up, so a walk must begin with it at or below Index.
 */
#include "game/snakeladder/SL_Token.h"

#include <string>

#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/calculation.h"
#include "game/snakeladder/Objects.h"
#include "game/snakeladder/SL_GameManager.h"
#include "game/snakeladder/SL_Point.h"
#include "game/snakeladder/SL_sound.h"

namespace game {

namespace {
constexpr float kArrivedSqr = 9.9999994e-11f;  // within 1e-5 of the target
}

void SL_Token::update() {
  if (isMovable && !DirMove && !walkStep()) return;
  if (DirMove) jumpStep();
}

bool SL_Token::walkStep() {
  engine::Vec3 target;
  // With no such square the token stays where it is and its walk state is kept.
  if (!squarePosition(StepMove, target)) return true;
  if (!arrivedAt(target)) {
    stepToward(target);
    return true;
  }
  // With StepMove 3 and Index 5, square 3 is silent and raises IsPlaySoundIndex to 1, square 4
  // sounds, and square 5 is left to finishWalk.
  if (StepMove != Index) {  // an intermediate square; none sounds on the square the walk leaves
    if (IsPlaySoundIndex != 0) playMove();
    ++IsPlaySoundIndex;
    ++StepMove;
    return true;
  }
  if (IsPlaySoundIndex == 0) return true;  // at rest, or just entered onto square 1
  return finishWalk();
}

bool SL_Token::finishWalk() {
  IsPlaySoundIndex = 0;
  playMove();
  Objects* objects = Objects::Instance.get();
  engine::GameObject* here = objects ? objects->square(Index) : nullptr;
  SL_Point* point = here ? here->getComponent<SL_Point>() : nullptr;
  int jumpTo = point ? point->GotoIndex : 0;
  // A non-zero jumpTo means objects is not null, because the value was read through it.
  if (jumpTo == 0 || !objects->square(jumpTo)) return true;
  bool on = SL_sound::soundOn();
  if (on) world().log("efsdf");
  SL_sound* sound = SL_sound::Instance.get();
  if (Index < jumpTo) {
    if (sound) SL_sound::Play(sound->step);
  } else {
    if (lifeSavesFromSnake()) {
      useLife();
      return false;  // it stays on the snake's head
    }
    if (sound) SL_sound::Play(sound->cut);
  }
  DirMove = true;
  Index = jumpTo;
  return true;
}

void SL_Token::jumpStep() {
  engine::Vec3 target;
  if (!squarePosition(Index, target)) return;
  if (!arrivedAt(target)) {
    stepToward(target);
    return;
  }
  // the next tick treats the landing square as the last square of a walk
  DirMove = false;
  StepMove = Index;
  // finishWalk left the count at 0, which walkStep takes for rest. Raising it to 1 makes
  // finishWalk run again, so one jump can lead into another.
  ++IsPlaySoundIndex;
}

bool SL_Token::lifeSavesFromSnake() const {
  return PlayerPrefs::GetInt(keys::PlusIcon) >= 1 && calculation::SLBot && SL_GameManager::PlayerIndex == 1;
}

void SL_Token::useLife() {
  playMove();
  // Cannot fall below 0, as finishWalk calls this only after lifeSavesFromSnake has seen at least
  // 1.
  int left = PlayerPrefs::GetInt(keys::PlusIcon) - 1;
  PlayerPrefs::SetInt(keys::PlusIcon, left);
  if (SL_GameManager* manager = SL_GameManager::Instance.get()) manager->OncompleteAd();
  Objects* objects = Objects::Instance.get();
  engine::GameObject* popup = objects ? objects->LifeUsedPopup.get() : nullptr;
  if (!popup) return;
  popup->setActive(true);
  if (engine::GameObject* label = popup->child(0))
    if (auto* text = label->getComponent<engine::Text>())
      text->text = "Life Used! " + std::to_string(left) + "left";
}

void SL_Token::playMove() {
  if (!SL_sound::soundOn()) return;
  world().log("playsound.");
  if (SL_sound* sound = SL_sound::Instance.get()) SL_sound::Play(sound->Move);
}

bool SL_Token::isResting() const {
  if (DirMove || StepMove != Index || IsPlaySoundIndex != 0) return false;
  engine::Vec3 target;
  return squarePosition(Index, target) && arrivedAt(target);
}

bool SL_Token::arrivedAt(engine::Vec3 target) const {
  return (transform().position() - target).sqrMagnitude() < kArrivedSqr;
}

void SL_Token::stepToward(engine::Vec3 target) {
  // Works out as 2 * speed * deltaTime: speed 1 and a deltaTime of 0.02 allow 0.04 per tick.
  float maxStep = speed / 50.0f * static_cast<float>(world().deltaTime()) * 100.0f;
  transform().setPosition(engine::moveTowards(transform().position(), target, maxStep));
}

bool SL_Token::squarePosition(int n, engine::Vec3& out) const {
  Objects* objects = Objects::Instance.get();
  engine::GameObject* square = objects ? objects->square(n) : nullptr;
  if (!square) return false;
  out = square->transform().position();
  return true;
}

void SL_Token::exposeFields(engine::FieldSink& s) const {
  s.field("Index", Index);
  s.field("speed", speed);
  s.field("isMovable", engine::FieldValue(isMovable));
  s.field("DirMove", engine::FieldValue(DirMove));
  s.field("IsPlaySoundIndex", IsPlaySoundIndex);
  s.field("StepMove", StepMove);
}

}  // namespace game
