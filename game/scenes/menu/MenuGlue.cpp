/*
 * Keeps menu objects in step with their parents, with the current choice and with the shared match
 * settings. The update methods re-read their source on every call and write the result straight to
 * the object, so nothing has to notify them of a change, while the onEnable methods do their work
 * once per opening. References to other objects are checked before use, and a missing one skips
 * the work that needs it.
 */
#include "game/scenes/menu/MenuGlue.h"
#include "game/core/DataNames.h"

#include <algorithm>
#include <string>

#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/shell/menu/BottomBar.h"
#include "game/shell/menu/LocalizationManager.h"
#include "game/shell/menu/MenuButtons.h"

namespace game::menu {

void ScreenFit::update() {
  auto* canvas = gameObject().getComponent<engine::Canvas>();
  engine::Vec2 screen = world().screenSize();
  if (!canvas || screen.y <= 0) return;
  const engine::Vec2 ref = canvas->referenceResolution;
  // The two aspect ratios are compared by cross-multiplying, which needs no division. With a 1080
  // x 1920 reference, a 1080 x 2340 screen gives 2073600 against 2527200, so 0 selects the width.
  canvas->matchWidthOrHeight = screen.x * ref.y > ref.x * screen.y ? 1.0f : 0.0f;
}

void FillParent::update() {
  if (engine::GameObject* parent = gameObject().parent()) transform().setSize(parent->transform().size());
}

void CoverParent::update() {
  engine::GameObject* parent = gameObject().parent();
  if (!parent || picture.x <= 0 || picture.y <= 0) return;
  engine::Vec2 room = parent->transform().size();
  // The larger ratio covers both sides, and the 1.0 floor keeps the picture from shrinking below
  // its own size: 1080 x 1920 in a 1200 x 1920 parent grows to about 1200 x 2133.
  float scale = std::max({room.x / picture.x, room.y / picture.y, 1.0f});
  transform().setSize({picture.x * scale, picture.y * scale});
}

void PressScale::onPointerDown() {
  if (MenuButtons* b = buttons.get()) {
    b->shrink(gameObject());
    m_pressed = true;
  }
}

void PressScale::onPointerUp() {
  if (!m_pressed) return;
  m_pressed = false;
  if (MenuButtons* b = buttons.get()) b->restoreScale(gameObject());
}

void SelectionMark::update() {
  engine::GameObject* m = mark.get();
  if (!m || !chosen) return;
  const std::string name = chosen();
  for (auto& ref : options) {
    engine::GameObject* option = ref.get();
    if (!option || option->name() != name) continue;
    m->transform().setLocalPosition(option->transform().localPosition() + offset);
    return;
  }
}

void MenuBarsKeeper::update() {
  engine::Animator* top = topBar.get();
  // Nothing happens unless the bar is in its exit state, so bars already in place are not animated
  // again.
  if (!top || top->currentStateName() != animation::topExit) return;
  for (auto& p : panels)
    if (engine::GameObject* panel = p.get(); panel && panel->activeSelf()) return;
  top->play(animation::topEnter);
  if (engine::Animator* modes = modeStrip.get()) modes->play(animation::modeEnter);
  if (BottomBar* bar = bottomBar.get(); bar && homeTab) bar->select(*homeTab);
}

void PanelReset::onEnable() {
  for (auto& s : show)
    if (engine::GameObject* o = s.get()) o->setActive(true);
  for (auto& h : hide)
    if (engine::GameObject* o = h.get()) o->setActive(false);
  if (resetStake) MatchConfig::stake = 100;
  if (engine::Text* t = stakeText.get()) t->text = std::to_string(resetStake ? 100 : MatchConfig::stake);
}

void FieldText::update() {
  auto* label = gameObject().getComponent<engine::Text>();
  engine::GameObject* owner = gameObject().parent();
  auto* field = owner ? owner->getComponent<engine::InputField>() : nullptr;
  if (!label || !field) return;
  const bool empty = field->text().empty();
  if (!empty)
    label->text = field->text();
  else
    label->text =
        placeholderKey.empty() ? field->placeholder : LocalizationManager::translate(placeholderKey);
  label->color.a = empty ? 0.45f : 1.0f;
}

void RoomCodeLabel::update() {
  if (auto* label = gameObject().getComponent<engine::Text>())
    label->text = std::to_string(MatchConfig::offeredRoomCode);
}

void PlayTimeBadges::onEnable() {
  // Badge 0 reads rank key 1, since the keys count from 1.
  for (size_t i = 0; i < badges.size(); ++i)
    if (engine::Image* badge = badges[i].get())
      badge->fillAmount = PlayerPrefs::getFloat(keys::rankFill(int(i) + 1));
}

}  // namespace game::menu
