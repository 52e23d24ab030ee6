/*
 * Takes a token from tap to rest. Tap accepts a token marked 1, clears the marks in its group and
 * either hands the token to GameManager::Move or, on a six, starts movef, the timed walk to the
 * start square. OnTrigger decides a capture, and Goback starts GobackAnim, which walks the ring
 * backwards and then sets the token on its yard spot. Both walks share moveValueFrom, Target and
 * kYardStep. The globals calculation::moveValue and calculation::Player tell whether a move is
 * under way and whose turn it is.
 */
#include "game/ludo/coinScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Physics.h"
#include "engine/core/Renderers.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/calculation.h"
#include "game/ludo/GameManager.h"
#include "game/ludo/Seats.h"
#include "game/ludo/onDsabledButton.h"
#include "game/ludo/star.h"
#include "game/shell/PopUP.h"
#include "game/shell/soundManager.h"

namespace game {

using namespace ludo;

namespace {
// Compared with a squared distance, so a walk counts as arrived within about 0.00001 units of its
// target.
constexpr float kArrived = 9.9999994e-11f;
constexpr float kTokenScale = 0.2035577f;
constexpr float kYardStep = 0.06f;  // per call of the walks out of and back to the yard
constexpr double kYardPeriod = 0.01;
}  // namespace

coinScript::coinScript() {
  defineMethod("movef", &coinScript::movef);
  defineMethod("GobackAnim", &coinScript::GobackAnim);
  defineMethod("SetInitialPosition", &coinScript::SetInitialPosition);
  defineMethod("DestroyThisTrue", &coinScript::DestroyThisTrue);
  defineMethod("Tap", &coinScript::Tap);
}

void coinScript::awake() {
  if (auto* trail = gameObject().getComponent<engine::TrailRenderer>()) trail->clear();
  world().instantiatePrefab("centerCollision", &gameObject());
  moveToHome = 6;
  DestroyThis = true;
  transform().setLocalScale({kTokenScale, kTokenScale, kTokenScale});
  InitialPosition = transform().localPosition();
}

void coinScript::start() {
  const int skin = PlayerPrefs::GetInt(keys::TOKEN);
  // Skins count from 1, so skin 2 takes Token[1]; 0 or a number past the list leaves the sprite as
  // it is.
  if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>();
      sr && skin >= 1 && skin <= static_cast<int>(Token.size()))
    sr->sprite = Token[skin - 1];
  // Replaces the spot noted in awake, so a shift of the token in its first 0.4 s is included.
  // GobackAnim sets a captured token down there.
  invoke("SetInitialPosition", 0.4);
}

void coinScript::SetInitialPosition() { InitialPosition = transform().localPosition(); }

void coinScript::Tap() {
  if (markOf(gameObject()) != 1) return;  // only a candidate of the current roll
  GameManager* gm = GameManager::GameController.get();
  if (!gm) return;
  gm->CreateTrail(gameObject());
  for (coinScript* other : world().findObjectsOfType<coinScript>())
    if (!other->onStar)
      if (auto* sr = other->gameObject().getComponent<engine::SpriteRenderer>()) sr->sortingOrder = 2;
  // Has to follow the loop, which covers this token too and would put it back to 2.
  if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>()) sr->sortingOrder = 10;

  // safe from capture while this move plays out
  DestroyThis = !DestroyThis;
  // Needs the roll before a six is set to 0 below: 6 * 0.25 + 1.0 gives 2.5 s, while 0 would give
  // 1.0 s.
  invoke("DestroyThisTrue", calculation::moveValue * 0.25 + 1.0);

  const std::string colour = groupOf(gameObject());
  // With the marks of the whole group cleared, a second tap for the same roll returns at the first
  // check.
  if (engine::GameObject* group = gameObject().parent())
    for (auto& sibling : group->children())
      if (markOf(*sibling) == 1) setMark(*sibling, 0);
  if (engine::GameObject* hl = gm->highlightOf(seatOfColour(colour))) hl->setActive(false);

  const bool current = colour == colourOfSeat(calculation::Player);
  if (moveble) {
    calculation::DicsAwakeText = std::to_string(calculation::moveValue);
    if (current) gm->Move(gameObject());
  } else if (calculation::moveValue == 6) {
    if (soundManager* sm = soundManager::SoundManager(world())) sm->movebleTrue();
    if (current) {
      InitialGround_Pos = startSquare(colour);
      // movef walks to this square, so it is set before the timer starts.
      moveValueFrom = InitialGround_Pos;
      invokeRepeating("movef", 0, kYardPeriod);
      calculation::moveValue = 0;  // the six is used up by coming out
    }
    if (gm->wait) {
      gm->wait = false;
      engine::GameObject* body = world().find("PlayerDice");
      if (Dics* d = body ? body->getComponent<Dics>() : nullptr) d->Button = true;
    }
  }
}

// Goes one step towards the start square per call. moveble turns true on arrival, so until then
// OnTrigger ignores the token and Tap does not hand it to Move.
void coinScript::movef() {
  GameManager* gm = GameManager::GameController.get();
  if (!gm) return;
  Target = gm->squarePosition(moveValueFrom);
  transform().setPosition(engine::moveTowards(transform().position(), Target, kYardStep));
  if ((transform().position() - Target).sqrMagnitude() < kArrived) {
    cancelInvoke("movef");
    moveble = true;
    star::tokenStopped(world(), gameObject());  // its start square may hold others
  }
}

void coinScript::OnTrigger(engine::TriggerArea& other) {
  if (other.tag() != "coin") return;
  // A contact counts once the move has ended; a token on a safe square or not yet out of the yard
  // stays where it is.
  if (calculation::moveValue != 0 || onStar || !moveble) return;
  const int seat = calculation::Player;
  if (!seatInPlay(seat)) return;
  const std::string current = colourOfSeat(seat);
  // only the seat whose turn it is captures, and never its own colour
  if (groupOf(other.gameObject()) == current && groupOf(gameObject()) != current) {
    Goback();
    if (soundManager* sm = soundManager::SoundManager(world())) sm->soundCut();
  }
}

void coinScript::Goback() {
  if (!DestroyThis) {
    DestroyThis = true;  // captured at the next physics step if still sharing the square
    return;
  }
  GameManager* gm = GameManager::GameController.get();
  if (!gm) return;
  // the ring has no square 0: from square 1 the walk back goes on from 52
  moveValueFrom = moveValueFrom <= 1 ? 52 : moveValueFrom - 1;
  // The step length is fixed, so gm->speed sets the pace through the time between calls.
  invokeRepeating("GobackAnim", 0, gm->speed * 0.3);
  gm->coinCut();
  DestroyThis = true;
  // OnTrigger returns for a token that is not moveble, so another contact cannot start a second
  // walk back.
  moveble = false;
  gm->buttonComponentTrue(calculation::Player);
  showNotice("CUT!");
}

// Works square by square: a token taken on square 2 whose start square is 50 heads for 1, 52, 51
// and 50, and from there is put straight on its yard spot.
void coinScript::GobackAnim() {
  GameManager* gm = GameManager::GameController.get();
  if (!gm) {
    cancelInvoke("GobackAnim");
    return;
  }
  Target = gm->squarePosition(moveValueFrom);
  transform().setPosition(engine::moveTowards(transform().position(), Target, kYardStep));
  if ((transform().position() - Target).sqrMagnitude() >= kArrived) return;
  if (moveValueFrom == InitialGround_Pos) {
    transform().setLocalPosition(InitialPosition);  // back on its yard spot
    cancelInvoke("GobackAnim");
  }
  moveValueFrom = moveValueFrom == 1 ? 52 : moveValueFrom - 1;
}

void coinScript::stack(engine::TriggerArea& other) {
  if (other.tag() != "coin") return;
  // a safe square orders its own tokens
  auto* theirScript = other.gameObject().getComponent<coinScript>();
  if (onStar || (theirScript && theirScript->onStar)) return;
  engine::GameObject* top = world().find("Top");
  auto* mine = gameObject().getComponent<engine::SpriteRenderer>();
  auto* theirs = other.gameObject().getComponent<engine::SpriteRenderer>();
  if (!top || !mine || !theirs) return;
  engine::Vec3 t = top->transform().position();
  // Squared distances are enough for a comparison. With both at order 2 and the other token
  // farther from Top, the other gets 3; when that token runs this itself, it finds itself farther
  // and also arrives at 3.
  float dMine = (transform().position() - t).sqrMagnitude();
  float dTheirs = (other.gameObject().transform().position() - t).sqrMagnitude();
  // the token lower on the board is drawn over the one behind it
  if (dTheirs > dMine)
    theirs->sortingOrder = mine->sortingOrder + 1;
  else
    mine->sortingOrder = theirs->sortingOrder + 1;
}

void coinScript::exposeFields(engine::FieldSink& s) const {
  s.field("square", moveValueFrom);
  s.field("moveble", engine::FieldValue(moveble));
  s.field("moveToHome", moveToHome);
  s.field("onStar", engine::FieldValue(onStar));
  s.field("DestroyThis", engine::FieldValue(DestroyThis));
  s.field("k", markOf(gameObject()));
}

}  // namespace game
