/*
 * Takes one dice from the tap to the hand-over of its roll. A tap on DiceBody reaches
 * Dice::rollAnimation, which draws a number, lets TurnController turn it into an outcome, shows
 * that face and schedules either roll or cancelRoll, and these give control back to the
 * controller. Dice and DiceBody share acceptsTap: rollAnimation clears it so that further taps are
 * ignored, and disabling the dice sets it again. Pictures are looked up by face number in the
 * lists of MatchSetup.
 */
#include "game/ludo/Dice.h"

#include "game/core/CallNames.h"

#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Renderers.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/ludo/MatchSetup.h"
#include "game/ludo/MatchTiming.h"
#include "game/ludo/TurnController.h"
#include "game/shell/BoardNotice.h"
#include "game/shell/SoundPlayer.h"

namespace game {

namespace {
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

void showSprite(engine::GameObject* obj, const std::string& sprite) {
  if (!obj) return;
  obj->setActive(true);
  if (auto* sr = obj->getComponent<engine::SpriteRenderer>()) sr->sprite = sprite;
}

// Both bounds are inclusive, and the loop stops at the last child, so a range longer than the
// object's child list is harmless.
void hideChildren(engine::GameObject* obj, size_t from, size_t to) {
  if (!obj) return;
  for (size_t i = from; i <= to && i < obj->childCount(); ++i) obj->child(i)->setActive(false);
}
}  // namespace

// Faces count from 1 and the list from 0, so face 6 reads entry 5. Without a MatchSetup, or with a
// number outside the list, the result is an empty string.
std::string Dice::face(int n) {
  MatchSetup* setup = MatchSetup::instance.get();
  if (!setup || n < 1) return {};
  // "DICE" is read afresh at every use: exactly 1 is the first skin
  const auto& faces =
      PlayerPrefs::getInt(keys::diceSkin) == 1 ? setup->firstDiceFaces : setup->secondDiceFaces;
  return n <= static_cast<int>(faces.size()) ? faces[n - 1] : std::string();
}

engine::GameObject* Dice::body() const { return gameObject().child(0); }
engine::GameObject* Dice::rolling() const {
  engine::GameObject* b = body();
  return b ? b->child(2) : nullptr;
}

void Dice::awake() {
  // drawn when the dice first comes to life, so its first activation has a face to show
  if (engine::GameObject* roll = rolling())
    for (auto& f : roll->children()) {
      char* end = nullptr;
      long n = std::strtol(f->name().c_str(), &end, 10);
      // strtol leaves end at the start of the name when it finds no number, so children whose
      // names don't begin with one keep their sprite. A child named "4" gets face 4.
      if (end != f->name().c_str())
        if (auto* sr = f->getComponent<engine::SpriteRenderer>()) sr->sprite = face(static_cast<int>(n));
    }
  // The upper bound is left out, so this gives 1 to 6.
  idleFace = world().random().range(1, 7);
  if (engine::GameObject* b = body())
    if (auto* d = b->getComponent<DiceBody>()) d->acceptsTap = true;
}

void Dice::resetRolling() {
  if (engine::GameObject* roll = rolling(); roll && roll->transform().localRotation() != 0)
    roll->transform().setLocalRotation(0);
}

void Dice::onEnable() {
  resetRolling();
  if (auto* up = lastValueFace.get()) {
    up->enabled = true;
    up->color = engine::Color::white();
  }
  // Child 3, which carries the idle face, lies inside this range, so the hiding has to come before
  // showSprite switches it on again.
  hideChildren(body(), 2, 8);
  if (!MatchProgress::lastMoveRoll) MatchProgress::lastMoveRoll = 1;
  if (engine::GameObject* b = body()) showSprite(b->child(3), face(idleFace));
}

void Dice::onDisable() {
  resetRolling();
  if (auto* up = lastValueFace.get()) {
    // before its first roll the dice has no last value to show
    up->enabled = previousRoll != 0;
    if (previousRoll != 0) up->sprite = face(previousRoll);
    up->color = kGrey;
  }
  if (engine::GameObject* b = body())
    if (auto* d = b->getComponent<DiceBody>()) d->acceptsTap = true;
}

void Dice::rollAnimation() {
  TurnController* gm = TurnController::instance.get();
  if (!gm || !gm->mayRoll()) {
    engine::warnOnce("Dice: the match allows no roll now; the dice stays as it is");
    return;
  }
  if (auto* up = lastValueFace.get()) up->enabled = false;
  // The draw is only a proposal: with the default bounds it is 1 to 6, and the controller may
  // answer with another face. From here on only the outcome's face is used.
  const ::ludo::rules::RollOutcome* rolled = gm->rollDice(world().random().range(lowestRoll, rollLimit));
  if (!rolled) return;
  const int r = rolled->face;  // after the rules for sixes
  const bool voidSix = rolled->forfeited;
  MatchProgress::roll = r;
  // Kept beyond this turn, because onDisable shows it in grey as the last value.
  previousRoll = r;

  engine::GameObject* b = body();
  hideChildren(b, 2, 7);
  if (engine::GameObject* roll = rolling()) {
    if (engine::GameObject* shown = roll->child(2))
      if (auto* sr = shown->getComponent<engine::SpriteRenderer>()) sr->sprite = face(r);
    roll->setActive(true);
    if (auto* anim = roll->getComponent<engine::Animator>(); anim && !anim->states.empty())
      anim->play(anim->states.front().name);
  }
  if (SoundPlayer* sm = SoundPlayer::find(world())) {
    sm->playDice();
    if (r == 6 && !voidSix) sm->buzz(Buzz::Six);  // not for a void third six
  }
  // DiceBody::update sees the cleared flag and takes both highlights down; a second tap during the
  // animation is dropped.
  if (DiceBody* d = b ? b->getComponent<DiceBody>() : nullptr) d->acceptsTap = false;
  if (!voidSix && gm->sixesInRow(rolled->seat) == 2) showNotice("NICE!");
  if (!voidSix) {
    // The delay leaves the rolled face on view before the controller acts on it. Just one of the
    // two calls is scheduled for a roll, so a void six never reaches diceValueSet.
    invoke(calls::roll, ludo::timing::kRollHandOver);
  } else {
    // a third six in a row is void and the turn passes
    showNotice("INVALID!");
    invoke(calls::cancelRoll, ludo::timing::kVoidSixPass);
  }
}

void Dice::roll() {
  if (TurnController* gm = TurnController::instance.get()) gm->diceValueSet();
}

void Dice::cancelRoll() {
  if (TurnController* gm = TurnController::instance.get()) gm->passTurn();
}

void Dice::exposeFields(engine::FieldSink& s) const {
  s.field("lowestRoll", lowestRoll);
  s.field("rollLimit", rollLimit);
  s.field("idleFace", idleFace);
  s.field("previousRoll", previousRoll);
}

// Acts only when acceptsTap and the highlight disagree, so the turn signal sounds once per change
// and not on every frame. The dice's own highlight serves as the memory of the last state; without
// it the board's highlight isn't touched either.
void DiceBody::update() {
  engine::GameObject* highlight = gameObject().child(1);
  if (!highlight) return;
  TurnController* gm = TurnController::instance.get();
  engine::GameObject* board = gm ? gm->highlightOf(MatchProgress::seat) : nullptr;
  if (acceptsTap && !highlight->activeSelf()) {
    if (board) board->setActive(true);
    if (SoundPlayer* sm = SoundPlayer::find(world())) sm->signalTurn();
    highlight->setActive(true);
  } else if (!acceptsTap && highlight->activeSelf()) {
    if (board) board->setActive(false);
    highlight->setActive(false);
  }
}

void DiceBody::onMouseUpAsButton() {
  if (!acceptsTap) return;
  if (engine::GameObject* dice = gameObject().parent())
    if (auto* d = dice->getComponent<Dice>()) d->rollAnimation();
}

void DiceBody::exposeFields(engine::FieldSink& s) const {
  s.field("acceptsTap", engine::FieldValue(acceptsTap));
}

}  // namespace game
