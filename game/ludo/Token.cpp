#include "game/ludo/Token.h"
#include "game/core/CallNames.h"
#include "game/core/DataNames.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Physics.h"
#include "engine/core/Renderers.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/ludo/Dice.h"
#include "game/ludo/SafeSquare.h"
#include "game/ludo/Seats.h"
#include "game/ludo/TurnController.h"
#include "game/shell/BoardNotice.h"
#include "game/shell/SoundPlayer.h"

namespace game {

using namespace ludo;

namespace {
constexpr float kArrived = 9.9999994e-11f;
constexpr float kTokenScale = 0.2035577f;
constexpr float kYardStep = 0.06f;  // per call of the walks out of and back to the yard
constexpr double kYardPeriod = 0.01;
}  // namespace

void Token::awake() {
  if (auto* trail = gameObject().getComponent<engine::TrailRenderer>()) trail->clear();
  world().instantiatePrefab(prefabs::tokenCentre, &gameObject());
  homeStepsLeft = 6;
  capturable = true;
  transform().setLocalScale({kTokenScale, kTokenScale, kTokenScale});
  yardSpot = transform().localPosition();
}

void Token::start() {
  const int skin = PlayerPrefs::getInt(keys::tokenSkin);
  if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>();
      sr && skin >= 1 && skin <= static_cast<int>(skinSprites.size()))
    sr->sprite = skinSprites[skin - 1];
  invoke(calls::setYardSpot, 0.4);
}

void Token::setYardSpot() { yardSpot = transform().localPosition(); }

void Token::playerTap() {
  TurnController* gm = TurnController::instance.get();
  if (gm && gm->isComputerSeat(seatOfColour(groupOf(gameObject())))) return;
  tap();
}

void Token::tap() {
  if (markOf(gameObject()) != 1) return;  // only a candidate of the current roll
  TurnController* gm = TurnController::instance.get();
  if (!gm) {
    engine::warnOnce("Token: the scene has no turn controller; tokens cannot move");
    return;
  }
  gm->createTrail(gameObject());
  for (Token* other : world().findObjectsOfType<Token>())
    if (!other->onSafeSquare)
      if (auto* sr = other->gameObject().getComponent<engine::SpriteRenderer>()) sr->sortingOrder = 2;
  if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>()) sr->sortingOrder = 10;

  // safe from capture while this move plays out
  capturable = !capturable;
  invoke(calls::toggleCapturable, MatchProgress::stepsLeft * 0.25 + 1.0);

  const std::string colour = groupOf(gameObject());
  if (engine::GameObject* group = gameObject().parent())
    for (auto& sibling : group->children())
      if (markOf(*sibling) == 1) setMark(*sibling, 0);
  if (engine::GameObject* hl = gm->highlightOf(seatOfColour(colour))) hl->setActive(false);

  const bool current = colour == colourOfSeat(MatchProgress::seat);
  if (outOfYard) {
    MatchProgress::lastMoveRoll = MatchProgress::stepsLeft;
    if (current) gm->move(gameObject());
  } else if (MatchProgress::stepsLeft == 6) {
    if (SoundPlayer* sm = SoundPlayer::find(world())) sm->playTokenOut();
    if (current) {
      entrySquare = startSquare(colour);
      square = entrySquare;
      invokeRepeating(calls::leaveYardStep, 0, kYardPeriod);
      MatchProgress::stepsLeft = 0;  // the six is used up by coming out
    }
    if (gm->rollAgain) {
      gm->rollAgain = false;
      engine::GameObject* body = world().find(objects::activeDiceBody);
      if (DiceBody* d = body ? body->getComponent<DiceBody>() : nullptr) d->acceptsTap = true;
    }
  }
}

void Token::leaveYardStep() {
  TurnController* gm = TurnController::instance.get();
  if (!gm) {
    engine::warnOnce("Token: the scene has no turn controller; tokens cannot move");
    return;
  }
  target = gm->squarePosition(square);
  transform().setPosition(engine::moveTowards(transform().position(), target, kYardStep));
  if ((transform().position() - target).sqrMagnitude() < kArrived) {
    cancelInvoke(calls::leaveYardStep);
    outOfYard = true;
    SafeSquare::tokenStopped(world(), gameObject());  // its start square may hold others
  }
}

void Token::checkCapture(engine::TriggerArea& other) {
  if (other.tag() != tags::token) return;
  if (MatchProgress::stepsLeft != 0 || onSafeSquare || !outOfYard) return;
  const int seat = MatchProgress::seat;
  if (!seatInPlay(seat)) return;
  const std::string current = colourOfSeat(seat);
  // only the seat whose turn it is captures, and never its own colour
  if (groupOf(other.gameObject()) == current && groupOf(gameObject()) != current) {
    goBack();
    if (SoundPlayer* sm = SoundPlayer::find(world())) {
      sm->playCapture();
      sm->buzz(Buzz::Capture);
    }
  }
}

void Token::goBack() {
  if (!capturable) {
    capturable = true;  // captured at the next physics step if still sharing the square
    return;
  }
  TurnController* gm = TurnController::instance.get();
  if (!gm) {
    engine::warnOnce("Token: the scene has no turn controller; tokens cannot move");
    return;
  }
  // the ring has no square 0: from square 1 the walk back goes on from 52
  square = square <= 1 ? 52 : square - 1;
  invokeRepeating(calls::goBackStep, 0, gm->speed * 0.3);
  gm->keepTurnAfterCapture();
  capturable = true;
  outOfYard = false;
  gm->enableDice(MatchProgress::seat);
  showNotice("CUT!");
}

void Token::goBackStep() {
  TurnController* gm = TurnController::instance.get();
  if (!gm) {
    cancelInvoke(calls::goBackStep);
    return;
  }
  target = gm->squarePosition(square);
  transform().setPosition(engine::moveTowards(transform().position(), target, kYardStep));
  if ((transform().position() - target).sqrMagnitude() >= kArrived) return;
  if (square == entrySquare) {
    transform().setLocalPosition(yardSpot);  // back on its yard spot
    cancelInvoke(calls::goBackStep);
  }
  square = square == 1 ? 52 : square - 1;
}

void Token::stackWith(engine::TriggerArea& other) {
  if (other.tag() != tags::token) return;
  // a safe square orders its own tokens
  auto* theirScript = other.gameObject().getComponent<Token>();
  if (onSafeSquare || (theirScript && theirScript->onSafeSquare)) return;
  engine::GameObject* top = world().find(objects::screenTop);
  auto* mine = gameObject().getComponent<engine::SpriteRenderer>();
  auto* theirs = other.gameObject().getComponent<engine::SpriteRenderer>();
  if (!top || !mine || !theirs) return;
  engine::Vec3 t = top->transform().position();
  float dMine = (transform().position() - t).sqrMagnitude();
  float dTheirs = (other.gameObject().transform().position() - t).sqrMagnitude();
  // the token lower on the board is drawn over the one behind it
  if (dTheirs > dMine)
    theirs->sortingOrder = mine->sortingOrder + 1;
  else
    mine->sortingOrder = theirs->sortingOrder + 1;
}

void Token::exposeFields(engine::FieldSink& s) const {
  s.field("square", square);
  s.field("outOfYard", engine::FieldValue(outOfYard));
  s.field("homeStepsLeft", homeStepsLeft);
  s.field("onSafeSquare", engine::FieldValue(onSafeSquare));
  s.field("capturable", engine::FieldValue(capturable));
  s.field("k", markOf(gameObject()));
}

}  // namespace game
