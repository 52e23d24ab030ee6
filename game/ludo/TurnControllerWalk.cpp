// Walking a token square by square, its trail marks, and the walking speed.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/CallNames.h"
#include "game/core/DataNames.h"
#include "game/core/SharedState.h"
#include "game/ludo/BoardPath.h"
#include "game/ludo/Dice.h"
#include "game/ludo/MatchTiming.h"
#include "game/ludo/SafeSquare.h"
#include "game/ludo/Seats.h"
#include "game/ludo/Token.h"
#include "game/ludo/TurnController.h"
#include "game/shell/BoardNotice.h"
#include "game/shell/SoundPlayer.h"

namespace game {

using namespace ludo;

namespace {
// Arrival, as the walk measures it.
constexpr float kArrived = 9.9999994e-11f;

void bonusRoll(const engine::World& world) {
  engine::GameObject* body = world.find(objects::activeDiceBody);
  if (DiceBody* d = body ? body->getComponent<DiceBody>() : nullptr) d->acceptsTap = true;
}
}  // namespace

void TurnController::move(engine::GameObject& coinObj) {
  MatchProgress::walkingToken = engine::Ref<engine::GameObject>(coinObj);
  startMove();
}

void TurnController::startMove() {
  engine::GameObject* token = MatchProgress::walkingToken.get();
  if (!token) return;
  auto* c = token->getComponent<Token>();
  if (!c) return;
  c->square = nextSquareOfSeat(seatOfColour(groupOf(*token)), c->square);
  invokeRepeating(calls::walkStep, 0, speed);
}

void TurnController::walkStep() {
  engine::GameObject* token = MatchProgress::walkingToken.get();
  auto* c = token ? token->getComponent<Token>() : nullptr;
  if (!c) {
    cancelInvoke(calls::walkStep);
    return;
  }
  target = squarePosition(c->square);
  engine::Transform& t = token->transform();
  t.setPosition(engine::moveTowards(t.position(), target, stepDistance));
  if ((t.position() - target).sqrMagnitude() >= kArrived) return;

  if (inOwnHomeColumn(groupOf(*token), c->square)) c->homeStepsLeft -= 1;
  cancelInvoke(calls::walkStep);
  MatchProgress::stepsLeft -= 1;
  if (MatchProgress::stepsLeft > 0) {
    createTrail(*token);
    startMove();
  }
  if (SoundPlayer* sm = SoundPlayer::find(world())) sm->playStep();
  if (MatchProgress::stepsLeft == 0) {
    SafeSquare::tokenStopped(world(), *token);
    if (rollAgain) {
      rollAgain = false;
      bonusRoll(world());  // a six: the same seat rolls again
    } else if (c->homeStepsLeft != 0) {
      invoke(calls::passTurn, timing::kPassAfterMove);  // a capture in the meantime cancels it
    } else {
      bonusRoll(world());  // reaching the centre earns another roll
    }
  }
  if (c->homeStepsLeft == 0 && MatchProgress::stepsLeft == 0) {
    showNotice("HOME!");
    if (SoundPlayer* sm = SoundPlayer::find(world())) {
      sm->playHome();
      sm->buzz(Buzz::TokenHome);
    }
    c->homeStepsLeft = -1;
    standAtCentre(*token, homeCount(groupOf(*token)));
    tokenFinished(*token);
  }
}

void TurnController::standAtCentre(engine::GameObject& token, int alreadyHome) {
  // side by side on the centre, smaller, so the player sees how many are home; one on top
  // of another looked like a single token
  static constexpr float kOffsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  const int k = std::clamp(alreadyHome, 0, 3);
  const float d = kCentreSpread;
  token.transform().setPosition(token.transform().position() +
                                engine::Vec3{kOffsets[k][0] * d, kOffsets[k][1] * d, 0});
  const engine::Vec3 s = token.transform().localScale();
  token.transform().setLocalScale({s.x * kCentreScale, s.y * kCentreScale, s.z});
}

void TurnController::createTrail(engine::GameObject& token) {
  const std::string colour = groupOf(token);
  engine::GameObject* templ = colour == "Blue"     ? blueTrail.get()
                              : colour == "Yellow" ? yellowTrail.get()
                              : colour == "Red"    ? redTrail.get()
                              : colour == "Green"  ? greenTrail.get()
                                                   : nullptr;
  if (!templ) {
    engine::warnOnce("TurnController: a trail template is not set; the walk leaves no marks");
    return;
  }
  engine::GameObject& mark = world().instantiate(*templ, templ->parent());
  mark.setActive(true);
  mark.transform().setPosition(token.transform().position() + engine::Vec3{0, 0, 0.05f});
}

void TurnController::changeSpeed() {
  float v = speedSlider ? speedSlider->value() : 0.0f;
  stepDistance = v < 0.2f ? 0.03f : v * 0.15f;
}

void TurnController::keepTurnAfterCapture() { cancelInvoke(calls::passTurn); }

}  // namespace game
