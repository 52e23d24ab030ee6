#include "game/profile/MenuController.h"
#include "game/core/CallNames.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"
#include "game/core/SharedState.h"
#include "game/profile/ShareInvitation.h"

namespace game {

void MenuController::awake() {
  instance = engine::Ref<MenuController>(this);
  // a menu loaded again after a match must not wait for a focus event that came long ago, or its
  // first share would hold `sharing` for good and every later share would do nothing
  hasFocus = world().hasFocus();
}

void MenuController::update() {
  if (!world().backKeyDown()) return;
  // the spin wheel must finish and pay before anything closes it; once stopped it closes
  if (engine::GameObject* spin = spinPanel.get(); spin && spin->activeInHierarchy())
    if (auto* wheel = spin->getComponent<BackClosesPanel>(); wheel && wheel->busy) return;
  if (engine::GameObject* open = topOverlay()) {
    auto* closer = open->getComponent<BackClosesPanel>();
    if (closer && closer->busy) return;
    // a panel with its own close button closes the way a tap on it would
    engine::Button* button = closer ? closer->closeButton.get() : nullptr;
    if (button && button->gameObject().activeInHierarchy())
      button->click();
    else
      open->setActive(false);  // its own deactivation takes it off the list
    return;
  }
  if (engine::GameObject* quit = quitPanel.get()) quit->setActive(true);
}

engine::GameObject* MenuController::topOverlay() {
  // a panel hidden or destroyed without telling is no longer open
  while (!m_overlays.empty()) {
    engine::GameObject* top = m_overlays.back().get();
    if (top && top->activeInHierarchy() && !top->isDestroyRequested()) break;
    m_overlays.pop_back();
  }
  openOverlayPanel = m_overlays.empty() ? Object() : m_overlays.back();
  return openOverlayPanel.get();
}

// its routines end here; a share cut short must not block the next one
void MenuController::onDisable() { sharing = false; }

void MenuController::onApplicationFocus(bool focused) { hasFocus = focused; }

void MenuController::showMessage(const std::string& text) {
  engine::Text* line = message.get();
  if (!line) {
    engine::warnOnce("MenuController: the message line is not set; messages are not shown");
    return;
  }
  if (engine::GameObject* box = line->gameObject().parent()) box->setActive(true);
  line->text = text;
  // every message stays 2 s after the last one shown
  if (isInvoking(calls::clearMessage)) cancelInvoke(calls::clearMessage);
  invoke(calls::clearMessage, 2.0);
}

void MenuController::clearMessage() {
  engine::Text* line = message.get();
  if (!line) return;
  if (engine::GameObject* box = line->gameObject().parent()) box->setActive(false);
  line->text.clear();
}

void MenuController::shareRoomCode() {
  if (sharing) return;
  startRoutine(shareRoutine());
}

engine::Routine MenuController::shareRoutine() {
  std::string text = shareInvitationText(MatchConfig::offeredRoomCode);
  sharing = true;
  if (auto* platform = world().service<engine::platform::PlatformServices>())
    platform->share({std::string(kShareSubject), text, std::string(kShareChooserTitle)});
  // the share sheet takes the focus; the game is back when it returns
  co_await engine::WaitUntil{[this] { return hasFocus; }};
  sharing = false;
}

void MenuController::registerOverlay(engine::GameObject& panel) {
  MenuController* p = instance.get();
  if (!p) {
    engine::warnOnce(
        "MenuController: there is no menu controller; a panel cannot be registered for the back key");
    return;
  }
  std::erase_if(p->m_overlays, [&](const Object& o) { return o.get() == &panel; });
  p->m_overlays.emplace_back(panel);
  p->openOverlayPanel = Object(panel);
}

void MenuController::clearOverlay(engine::GameObject& panel) {
  MenuController* p = instance.get();
  if (!p) return;
  std::erase_if(p->m_overlays, [&](const Object& o) { return !o || o.get() == &panel; });
  p->openOverlayPanel = p->m_overlays.empty() ? Object() : p->m_overlays.back();
}

void BackClosesPanel::onEnable() {
  // only while its close button shows (the language panel has none at the start screens)
  if (engine::Button* b = closeButton.get(); b && !b->gameObject().activeSelf()) return;
  MenuController::registerOverlay(gameObject());
}

void BackClosesPanel::onDisable() { MenuController::clearOverlay(gameObject()); }

void MenuController::showMenuMessage(const std::string& text) {
  if (MenuController* p = instance.get()) p->showMessage(text);
}

void MenuController::exposeFields(engine::FieldSink& s) const {
  s.fieldObject("openOverlayPanel", openOverlayPanel.get());
  s.field("hasFocus", engine::FieldValue(hasFocus));
  s.field("sharing", engine::FieldValue(sharing));
  if (const engine::Text* line = message.get()) s.field("message", line->text.c_str());
}

}  // namespace game
