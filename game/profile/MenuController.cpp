#include "game/profile/MenuController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"
#include "game/core/SharedState.h"
#include "game/profile/ShareInvitation.h"

namespace game {

void MenuController::awake() { instance = engine::Ref<MenuController>(this); }

void MenuController::update() {
  if (!world().backKeyDown()) return;
  // the spin wheel must finish and pay before anything closes it
  if (engine::GameObject* spin = spinPanel.get(); spin && spin->activeInHierarchy()) return;
  engine::GameObject* open = openOverlayPanel.get();
  if (open && !open->isDestroyRequested()) {
    open->setActive(false);  // its own deactivation empties the slot
    return;
  }
  if (engine::GameObject* quit = quitPanel.get()) quit->setActive(true);
}

// its routines end here; a share cut short must not block the next one
void MenuController::onDisable() { sharing = false; }

void MenuController::onApplicationFocus(bool focused) { hasFocus = focused; }

void MenuController::showMessage(const std::string& text) {
  engine::Text* line = message.get();
  if (!line) return;
  if (engine::GameObject* box = line->gameObject().parent()) box->setActive(true);
  line->text = text;
  // every message stays 2 s after the last one shown
  if (isInvoking("blankMessage")) cancelInvoke("blankMessage");
  invoke("blankMessage", 2.0);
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
  if (MenuController* p = instance.get()) p->openOverlayPanel = engine::Ref<engine::GameObject>(panel);
}

void MenuController::clearOverlay() {
  if (MenuController* p = instance.get()) p->openOverlayPanel.reset();
}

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
