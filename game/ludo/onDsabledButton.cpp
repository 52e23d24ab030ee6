/*
 * Runs a dice from tap to result. A click on the dice body reaches Dics, which passes it to
 * DiceAnimation on the parent while Button is true; that picks the number, stores it in
 * calculation::value, plays the roll and clears Button. After a delay callDice hands over to
 * GameManager::DicsvalueSet, or Cancel passes the turn. Enabling and disabling the object turn the
 * UpDice picture white or grey, and Dics::update turns changes of Button into highlight and sound.
 */
#include "game/ludo/onDsabledButton.h"

#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Renderers.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/calculation.h"
#include "game/ludo/GameManager.h"
#include "game/ludo/set.h"
#include "game/shell/PopUP.h"
#include "game/shell/soundManager.h"

namespace game {

namespace {
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

void showSprite(engine::GameObject* obj, const std::string& sprite) {
  if (!obj) return;
  obj->setActive(true);
  if (auto* sr = obj->getComponent<engine::SpriteRenderer>()) sr->sprite = sprite;
}

// Both ends count, and the range is cut at the number of children: 2 to 8 on an object with five
// children hides 2, 3 and 4.
void hideChildren(engine::GameObject* obj, size_t from, size_t to) {
  if (!obj) return;
  for (size_t i = from; i <= to && i < obj->childCount(); ++i) obj->child(i)->setActive(false);
}
}  // namespace

onDsabledButton::onDsabledButton() {
  defineMethod("DiceAnimation", &onDsabledButton::DiceAnimation);
  defineMethod("callDice", &onDsabledButton::callDice);
  defineMethod("Cancel", &onDsabledButton::Cancel);
}

// n counts from 1, so face(6) reads faces[5]. Without the set-up object, or with a number outside
// the list, the result is an empty string.
std::string onDsabledButton::face(int n) {
  set* setup = set::setInstance.get();
  if (!setup || n < 1) return {};
  // "DICE" is read afresh at every use: exactly 1 is the first skin
  const auto& faces = PlayerPrefs::GetInt(keys::DICE) == 1 ? setup->Dice : setup->Dice1;
  return n <= static_cast<int>(faces.size()) ? faces[n - 1] : std::string();
}

engine::GameObject* onDsabledButton::body() const { return gameObject().child(0); }
engine::GameObject* onDsabledButton::rolling() const {
  engine::GameObject* b = body();
  return b ? b->child(2) : nullptr;
}

void onDsabledButton::awake() {
  // drawn when the dice first comes to life, so its first activation has a face to show
  if (engine::GameObject* roll = rolling())
    for (auto& f : roll->children()) {
      char* end = nullptr;
      long n = std::strtol(f->name().c_str(), &end, 10);
      // end stays at the start of a name that begins with no number; such a child keeps its
      // sprite.
      if (end != f->name().c_str())
        if (auto* sr = f->getComponent<engine::SpriteRenderer>()) sr->sprite = face(static_cast<int>(n));
    }
  value = world().random().range(1, 7);
  if (engine::GameObject* b = body())
    if (auto* d = b->getComponent<Dics>()) d->Button = true;
}

void onDsabledButton::resetRollingTurn() {
  if (engine::GameObject* roll = rolling(); roll && roll->transform().localRotation() != 0)
    roll->transform().setLocalRotation(0);
}

void onDsabledButton::onEnable() {
  resetRollingTurn();
  if (auto* up = UpDice.get()) {
    up->enabled = true;
    up->color = engine::Color::white();
  }
  // Clears what a roll left visible. Child 3 lies inside this range, so it is switched on
  // afterwards.
  hideChildren(body(), 2, 8);
  if (!calculation::DicsAwakeText) calculation::DicsAwakeText = "1";
  if (engine::GameObject* b = body()) showSprite(b->child(3), face(value));
}

void onDsabledButton::onDisable() {
  resetRollingTurn();
  if (auto* up = UpDice.get()) {
    // before its first roll the dice has no last value to show
    up->enabled = PreValueOfDice != 0;
    if (PreValueOfDice != 0) up->sprite = face(PreValueOfDice);
    up->color = kGrey;
  }
  // DiceAnimation cleared Button, so it is set again here to have the body ready for a tap when
  // the dice is next enabled.
  if (engine::GameObject* b = body())
    if (auto* d = b->getComponent<Dics>()) d->Button = true;
}

void onDsabledButton::DiceAnimation() {
  chance += 1;
  if (auto* up = UpDice.get()) up->enabled = false;
  int r = world().random().range(a, b);
  // After 2 and 5 the third roll becomes 6 whatever was drawn; after 6 and 5 Frist6 is set and the
  // third stays as drawn.
  if (chance == 3 && !Frist6)
    r = 6;  // no six in the first two rolls: the third is one
  else if (r == 6 && chance <= 2)
    Frist6 = true;
  // Six counts sixes in a row: 6, 6 gives 2, while 6, 3 sets it back to 0.
  if (r == 6) {
    Six += 1;
    isSixRepeat = true;
  } else if (isSixRepeat) {
    Six = 0;
    isSixRepeat = false;
  }
  calculation::value = r;
  PreValueOfDice = r;

  engine::GameObject* b = body();
  // Includes child 2, the rolling object, which comes back on below once the rolled face is in
  // place.
  hideChildren(b, 2, 7);
  if (engine::GameObject* roll = rolling()) {
    if (engine::GameObject* shown = roll->child(2))
      if (auto* sr = shown->getComponent<engine::SpriteRenderer>()) sr->sprite = face(r);
    roll->setActive(true);
    if (auto* anim = roll->getComponent<engine::Animator>(); anim && !anim->states.empty())
      anim->play(anim->states.front().name);
  }
  if (soundManager* sm = soundManager::SoundManager(world())) sm->DiceSound();
  // Blocks a second tap during the roll, as Dics::onMouseUpAsButton checks Button first.
  if (Dics* d = b ? b->getComponent<Dics>() : nullptr) d->Button = false;
  if (Six == 2) showNotice("NICE!");
  // One of callDice and Cancel is scheduled, so a void roll does not reach DicsvalueSet.
  if (Six < 3) {
    invoke("callDice", 0.8);
  } else {
    // a third six in a row is void and the turn passes
    showNotice("INVALID!");
    Six = 0;
    isSixRepeat = false;
    invoke("Cancel", 1.0);
  }
}

void onDsabledButton::callDice() {
  if (GameManager* gm = GameManager::GameController.get()) gm->DicsvalueSet();
}

void onDsabledButton::Cancel() {
  if (GameManager* gm = GameManager::GameController.get()) gm->PlayerChange();
}

void onDsabledButton::exposeFields(engine::FieldSink& s) const {
  s.field("a", a);
  s.field("b", b);
  s.field("value", value);
  s.field("chance", chance);
  s.field("Frist6", engine::FieldValue(Frist6));
  s.field("isSixRepeat", engine::FieldValue(isSixRepeat));
  s.field("Six", Six);
  s.field("PreValueOfDice", PreValueOfDice);
}

void Dics::update() {
  engine::GameObject* highlight = gameObject().child(1);
  if (!highlight) return;
  GameManager* gm = GameManager::GameController.get();
  engine::GameObject* board = gm ? gm->highlightOf(calculation::Player) : nullptr;
  // The highlight's active state serves as memory of the last Button value, so the sound and the
  // switching happen once per change instead of at each frame.
  if (Button && !highlight->activeSelf()) {
    if (board) board->setActive(true);
    if (soundManager* sm = soundManager::SoundManager(world())) sm->trn();
    highlight->setActive(true);
  } else if (!Button && highlight->activeSelf()) {
    if (board) board->setActive(false);
    highlight->setActive(false);
  }
}

void Dics::onMouseUpAsButton() {
  if (!Button) return;
  if (engine::GameObject* dice = gameObject().parent())
    if (auto* d = dice->getComponent<onDsabledButton>()) d->DiceAnimation();
}

void Dics::exposeFields(engine::FieldSink& s) const { s.field("Button", engine::FieldValue(Button)); }

}  // namespace game
