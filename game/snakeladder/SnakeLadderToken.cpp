#include "game/snakeladder/SnakeLadderToken.h"

#include <string>

#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/snakeladder/SnakeLadderBoard.h"
#include "game/snakeladder/SnakeLadderSound.h"
#include "game/snakeladder/SnakeLadderSquare.h"
#include "game/snakeladder/SnakeLadderTurns.h"

namespace game {

namespace {
constexpr float kArrivedSqr = 9.9999994e-11f;  // within 1e-5 of the target
}

void SnakeLadderToken::update() {
  if (onBoard && !m_jumping && !walkStep()) return;
  if (m_jumping) jumpStep();
}

bool SnakeLadderToken::walkStep() {
  engine::Vec3 target;
  if (!squarePosition(nextSquare, target)) return true;
  if (!arrivedAt(target)) {
    stepToward(target);
    return true;
  }
  if (nextSquare != Index) {  // an intermediate square; none sounds on the square the walk leaves
    if (stepsTaken != 0) playMove();
    ++stepsTaken;
    ++nextSquare;
    return true;
  }
  if (stepsTaken == 0) return true;  // at rest, or just entered onto square 1
  return finishWalk();
}

bool SnakeLadderToken::finishWalk() {
  stepsTaken = 0;
  playMove();
  SnakeLadderBoard* objects = SnakeLadderBoard::Instance.get();
  engine::GameObject* here = objects ? objects->square(Index) : nullptr;
  SnakeLadderSquare* point = here ? here->getComponent<SnakeLadderSquare>() : nullptr;
  int jumpTo = point ? point->goesTo : 0;
  if (jumpTo == 0 || !objects->square(jumpTo)) return true;
  bool on = SnakeLadderSound::soundOn();
  if (on) world().log("efsdf");
  SnakeLadderSound* sound = SnakeLadderSound::Instance.get();
  if (Index < jumpTo) {
    if (sound) SnakeLadderSound::Play(sound->ladderSound);
  } else {
    if (lifeSavesFromSnake()) {
      useLife();
      return false;  // it stays on the snake's head
    }
    if (sound) SnakeLadderSound::Play(sound->snakeSound);
  }
  m_jumping = true;
  Index = jumpTo;
  return true;
}

void SnakeLadderToken::jumpStep() {
  engine::Vec3 target;
  if (!squarePosition(Index, target)) return;
  if (!arrivedAt(target)) {
    stepToward(target);
    return;
  }
  // the next tick treats the landing square as the last square of a walk
  m_jumping = false;
  nextSquare = Index;
  ++stepsTaken;
}

bool SnakeLadderToken::lifeSavesFromSnake() const {
  return PlayerPrefs::getInt(keys::lives) >= 1 && MatchConfig::snakeLadderComputer &&
         SnakeLadderTurns::currentPlayer == 1;
}

void SnakeLadderToken::useLife() {
  playMove();
  int left = PlayerPrefs::getInt(keys::lives) - 1;
  PlayerPrefs::setInt(keys::lives, left);
  if (SnakeLadderTurns* manager = SnakeLadderTurns::Instance.get()) manager->advertCompleted();
  SnakeLadderBoard* objects = SnakeLadderBoard::Instance.get();
  engine::GameObject* popup = objects ? objects->lifeUsedNotice.get() : nullptr;
  if (!popup) return;
  popup->setActive(true);
  if (engine::GameObject* label = popup->child(0))
    if (auto* text = label->getComponent<engine::Text>())
      text->text = "Life Used! " + std::to_string(left) + "left";
}

void SnakeLadderToken::playMove() {
  if (!SnakeLadderSound::soundOn()) return;
  world().log("playsound.");
  if (SnakeLadderSound* sound = SnakeLadderSound::Instance.get()) SnakeLadderSound::Play(sound->stepSound);
}

bool SnakeLadderToken::isResting() const {
  if (m_jumping || nextSquare != Index || stepsTaken != 0) return false;
  engine::Vec3 target;
  return squarePosition(Index, target) && arrivedAt(target);
}

bool SnakeLadderToken::arrivedAt(engine::Vec3 target) const {
  return (transform().position() - target).sqrMagnitude() < kArrivedSqr;
}

void SnakeLadderToken::stepToward(engine::Vec3 target) {
  float maxStep = speed / 50.0f * static_cast<float>(world().deltaTime()) * 100.0f;
  transform().setPosition(engine::moveTowards(transform().position(), target, maxStep));
}

bool SnakeLadderToken::squarePosition(int n, engine::Vec3& out) const {
  SnakeLadderBoard* objects = SnakeLadderBoard::Instance.get();
  engine::GameObject* square = objects ? objects->square(n) : nullptr;
  if (!square) return false;
  out = square->transform().position();
  return true;
}

void SnakeLadderToken::exposeFields(engine::FieldSink& s) const {
  s.field("Index", Index);
  s.field("speed", speed);
  s.field("isMovable", engine::FieldValue(onBoard));
  s.field("DirMove", engine::FieldValue(m_jumping));
  s.field("IsPlaySoundIndex", stepsTaken);
  s.field("StepMove", nextSquare);
}

}  // namespace game
