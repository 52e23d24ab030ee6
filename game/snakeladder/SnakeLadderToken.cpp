/*
 * Carries out on each tick what the turn controller has set in the token's fields.
 * SnakeLadderTurns::move puts nextSquare on the starting square and square on the goal; walkStep
 * closes the gap, finishWalk looks up the goal's goesTo, and jumpStep slides along a ladder or
 * snake before handing back to walkStep. stepsTaken is non-zero from the first step until
 * finishWalk clears it, which tells an unfinished walk from a token at rest. nextSquare is only
 * counted up, so it must not start above square.
 */
#include "game/snakeladder/SnakeLadderToken.h"

#include <string>

#include "engine/core/Log.h"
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
  // Tested after walkStep, so a jump that has just begun takes its first step in the same tick.
  if (m_jumping) jumpStep();
}

bool SnakeLadderToken::walkStep() {
  engine::Vec3 target;
  if (!squarePosition(nextSquare, target)) return true;
  if (!arrivedAt(target)) {
    stepToward(target);
    return true;
  }
  // A roll of 3 from square 4 gives nextSquare 4 and square 7: square 4 is silent, 5 and 6 sound
  // here, and 7 sounds in finishWalk.
  if (nextSquare != square) {  // an intermediate square; none sounds on the square the walk leaves
    if (stepsTaken != 0) playMove();
    ++stepsTaken;
    ++nextSquare;
    return true;
  }
  if (stepsTaken == 0) return true;  // at rest, or just entered onto square 1
  return finishWalk();
}

bool SnakeLadderToken::finishWalk() {
  // Cleared first, so a token that stays here, also one saved by a life, counts as at rest on the
  // next tick and this square is not handled twice.
  stepsTaken = 0;
  playMove();
  SnakeLadderBoard* objects = SnakeLadderBoard::instance.get();
  engine::GameObject* here = objects ? objects->square(square) : nullptr;
  SnakeLadderSquare* point = here ? here->getComponent<SnakeLadderSquare>() : nullptr;
  int jumpTo = point ? point->goesTo : 0;
  if (jumpTo == 0 || !objects->square(jumpTo)) return true;
  bool on = SnakeLadderSound::soundOn();
  if (on) world().log("efsdf");
  SnakeLadderSound* sound = SnakeLadderSound::instance.get();
  if (square < jumpTo) {
    if (sound) SnakeLadderSound::play(sound->ladderSound);
  } else {
    if (lifeSavesFromSnake()) {
      useLife();
      return false;  // it stays on the snake's head
    }
    if (sound) SnakeLadderSound::play(sound->snakeSound);
  }
  m_jumping = true;
  // The goal changes as the jump starts, because jumpStep slides towards square.
  square = jumpTo;
  return true;
}

void SnakeLadderToken::jumpStep() {
  engine::Vec3 target;
  if (!squarePosition(square, target)) return;
  if (!arrivedAt(target)) {
    stepToward(target);
    return;
  }
  // the next tick treats the landing square as the last square of a walk
  m_jumping = false;
  nextSquare = square;
  // Goes from 0 to 1, so walkStep calls finishWalk for the landing square too; that is how a
  // ladder ending on a snake's head carries on.
  ++stepsTaken;
}

bool SnakeLadderToken::lifeSavesFromSnake() const {
  return PlayerPrefs::getInt(keys::lives) >= 1 && MatchConfig::snakeLadderComputer &&
         SnakeLadderTurns::currentPlayer == 1;
}

void SnakeLadderToken::useLife() {
  playMove();
  int left = PlayerPrefs::getInt(keys::lives) - 1;
  // Stored before advertCompleted, which reads the count back to refresh livesText.
  PlayerPrefs::setInt(keys::lives, left);
  if (SnakeLadderTurns* manager = SnakeLadderTurns::instance.get()) manager->advertCompleted();
  SnakeLadderBoard* objects = SnakeLadderBoard::instance.get();
  engine::GameObject* popup = objects ? objects->lifeUsedNotice.get() : nullptr;
  if (!popup) {
    engine::warnOnce("SnakeLadderToken: the life-used notice is not set; it is not shown");
    return;
  }
  popup->setActive(true);
  if (engine::GameObject* label = popup->child(0))
    if (auto* text = label->getComponent<engine::Text>())
      text->text = "Life Used! " + std::to_string(left) + "left";
}

void SnakeLadderToken::playMove() {
  if (!SnakeLadderSound::soundOn()) return;
  world().log("playsound.");
  if (SnakeLadderSound* sound = SnakeLadderSound::instance.get()) SnakeLadderSound::play(sound->stepSound);
}

// Checks the position as well as the counters, since a token that has yet to enter has the same
// counters as one resting on square 1.
bool SnakeLadderToken::isResting() const {
  if (m_jumping || nextSquare != square || stepsTaken != 0) return false;
  engine::Vec3 target;
  return squarePosition(square, target) && arrivedAt(target);
}

bool SnakeLadderToken::arrivedAt(engine::Vec3 target) const {
  return (transform().position() - target).sqrMagnitude() < kArrivedSqr;
}

void SnakeLadderToken::stepToward(engine::Vec3 target) {
  // The constants reduce to 2 * speed * deltaTime, so the pace does not depend on the frame rate.
  float maxStep = speed / 50.0f * static_cast<float>(world().deltaTime()) * 100.0f;
  transform().setPosition(engine::moveTowards(transform().position(), target, maxStep));
}

bool SnakeLadderToken::squarePosition(int n, engine::Vec3& out) const {
  SnakeLadderBoard* objects = SnakeLadderBoard::instance.get();
  engine::GameObject* square = objects ? objects->square(n) : nullptr;
  if (!square) return false;
  // Written only on success; after false the caller must not use out.
  out = square->transform().position();
  return true;
}

void SnakeLadderToken::exposeFields(engine::FieldSink& s) const {
  s.field("square", square);
  s.field("speed", speed);
  s.field("onBoard", engine::FieldValue(onBoard));
  s.field("jumping", engine::FieldValue(m_jumping));
  s.field("stepsTaken", stepsTaken);
  s.field("nextSquare", nextSquare);
}

}  // namespace game
