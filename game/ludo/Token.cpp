/*
 * Turns a tap into a move and walks the token out of its yard or back to it. A tap passes only if
 * the turn controller offers the token; the controller then decides the move, and the token either
 * leaves the yard by itself or is handed to the controller to walk along the track. Both yard
 * walks are repeating calls that cancel themselves on arrival or when the controller is gone.
 * Drawing order is settled here except on safe squares, which order their own tokens.
 */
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
#include "game/ludo/SafeSquare.h"
#include "game/ludo/Seats.h"
#include "game/ludo/TurnController.h"
#include "game/shell/SoundPlayer.h"

namespace game {

using namespace ludo;

namespace {
// Leaving the yard at this step and period covers about 6 units a second; the walk back uses the
// same step but takes its period from the controller's speed.
constexpr float kYardStep = 0.06f;  // per call of the walks out of and back to the yard
constexpr double kYardPeriod = 0.01;

// Can return null, so callers must leave before using the result.
TurnController* controller() {
  TurnController* gm = TurnController::instance.get();
  if (!gm) engine::warnOnce("Token: the scene has no turn controller; tokens cannot move");
  return gm;
}
}  // namespace

void Token::awake() {
  if (auto* trail = gameObject().getComponent<engine::TrailRenderer>()) trail->clear();
  // SafeSquare finds a token as the parent of its centre area, so without this child it would
  // never list the token or mark it safe.
  world().instantiatePrefab(prefabs::tokenCentre, &gameObject());
  homeStepsLeft = 6;
  transform().setLocalScale({kScale, kScale, kScale});
  yardSpot = transform().localPosition();
}

void Token::start() {
  // Skins count from 1; a number outside the list keeps the sprite the token already has.
  const int skin = PlayerPrefs::getInt(keys::tokenSkin);
  if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>();
      sr && skin >= 1 && skin <= static_cast<int>(skinSprites.size()))
    sr->sprite = skinSprites[skin - 1];
  // The spot from awake() is read again once the scene has settled for 0.4 s; the token must still
  // be in its yard then, as goBackStep() puts it back on this spot.
  invoke(calls::setYardSpot, 0.4);
}

void Token::setYardSpot() { yardSpot = transform().localPosition(); }

// The computer-seat check is here and not in tap(), so that the computer's own moves can go
// through tap().
void Token::playerTap() {
  TurnController* gm = TurnController::instance.get();
  if (gm && gm->isComputerSeat(seat)) return;
  tap();
}

void Token::tap() {
  TurnController* gm = controller();
  if (!gm || !gm->offers(seat, index)) return;  // only a token the match offers for the roll
  const ::ludo::rules::MoveOutcome* move = gm->moveToken(seat, index);
  if (!move) return;
  gm->createTrail(gameObject());
  // Tokens off safe squares drop to a common order first, so the moving one at 10 is drawn over
  // them.
  for (Token* other : world().findObjectsOfType<Token>())
    if (!other->onSafeSquare)
      if (auto* sr = other->gameObject().getComponent<engine::SpriteRenderer>()) sr->sortingOrder = 2;
  if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>()) sr->sortingOrder = 10;

  if (move->leftYard) {
    if (SoundPlayer* sm = SoundPlayer::find(world())) sm->playTokenOut();
    leaveYard(move->to.square);
    // SafeSquare lists a token only with 0 or 1 steps left, so with the six still standing the
    // start square would not list this one on arrival.
    MatchProgress::stepsLeft = 0;  // the six is used up by coming out
    if (move->rollAgain) gm->rollAgain();
  } else {
    MatchProgress::lastMoveRoll = MatchProgress::stepsLeft;
    gm->move(gameObject());
  }
}

void Token::leaveYard(int startSquare) {
  // Kept for goBackStep(), which ends the walk home on this square.
  entrySquare = startSquare;
  square = startSquare;
  invokeRepeating(calls::leaveYardStep, 0, kYardPeriod);
}

void Token::leaveYardStep() {
  TurnController* gm = controller();
  if (!gm) {
    cancelInvoke(calls::leaveYardStep);
    return;
  }
  target = gm->squarePosition(square);
  transform().setPosition(engine::moveTowards(transform().position(), target, kYardStep));
  // The tolerance is about 0.00001 units, so the walk ends only when a step lands on the target
  // itself.
  if ((transform().position() - target).sqrMagnitude() < kTokenArrivedSq) {
    cancelInvoke(calls::leaveYardStep);
    outOfYard = true;
    SafeSquare::tokenStopped(world(), gameObject());  // its start square may hold others
  }
}

void Token::goBack() {
  TurnController* gm = controller();
  if (!gm) return;
  // the ring has no square 0: from square 1 the walk back goes on from 52
  square = square <= 1 ? 52 : square - 1;
  invokeRepeating(calls::goBackStep, 0, gm->speed * 0.3);
  // Cleared before the walk back begins, whereas leaveYardStep() sets it only on arrival.
  outOfYard = false;
  homeStepsLeft = ::ludo::rules::kOutsideColumn;
}

void Token::goBackStep() {
  TurnController* gm = TurnController::instance.get();
  if (!gm) {
    cancelInvoke(calls::goBackStep);
    return;
  }
  target = gm->squarePosition(square);
  transform().setPosition(engine::moveTowards(transform().position(), target, kYardStep));
  if ((transform().position() - target).sqrMagnitude() >= kTokenArrivedSq) return;
  // Blue starts on 40: captured on 2, it walks to 1, 52, 51 and on down to 40, then jumps to its
  // yard spot.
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
  // Distance from the top marker stands for height on screen, which holds however the view is
  // turned. If the nearer token has order 2 the farther one gets 3, whichever of the two runs
  // this.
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
  s.field("seat", seat);
  s.field("index", index);
  s.field("square", square);
  s.field("outOfYard", engine::FieldValue(outOfYard));
  s.field("homeStepsLeft", homeStepsLeft);
  s.field("onSafeSquare", engine::FieldValue(onSafeSquare));
  s.field("k", markOf(gameObject()));
}

}  // namespace game
