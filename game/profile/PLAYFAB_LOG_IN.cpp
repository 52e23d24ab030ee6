#include "game/profile/PLAYFAB_LOG_IN.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"
#include "game/core/calculation.h"
#include "game/profile/ShareInvitation.h"

namespace game {

PLAYFAB_LOG_IN::PLAYFAB_LOG_IN() {
  defineMethod("blankMessage", &PLAYFAB_LOG_IN::blankMessage);
  defineMethod("ShareText", &PLAYFAB_LOG_IN::ShareText);
}

void PLAYFAB_LOG_IN::awake() { Instance = engine::Ref<PLAYFAB_LOG_IN>(this); }

void PLAYFAB_LOG_IN::update() {
  if (!world().backKeyDown()) return;
  // the spin wheel must finish and pay before anything closes it
  if (engine::GameObject* spin = SpinPanel.get(); spin && spin->activeInHierarchy()) return;
  engine::GameObject* open = ONPanel.get();
  if (open && !open->isDestroyRequested()) {
    open->setActive(false);  // its own deactivation empties the slot
    return;
  }
  if (engine::GameObject* quit = QuitPanel.get()) quit->setActive(true);
}

// its routines end here; a share cut short must not block the next one
void PLAYFAB_LOG_IN::onDisable() { isProcessing = false; }

void PLAYFAB_LOG_IN::onApplicationFocus(bool focused) { isFocus = focused; }

void PLAYFAB_LOG_IN::ShowMessage(const std::string& text) {
  engine::Text* line = message.get();
  if (!line) return;
  if (engine::GameObject* box = line->gameObject().parent()) box->setActive(true);
  line->text = text;
  // every message stays 2 s after the last one shown
  if (isInvoking("blankMessage")) cancelInvoke("blankMessage");
  invoke("blankMessage", 2.0);
}

void PLAYFAB_LOG_IN::blankMessage() {
  engine::Text* line = message.get();
  if (!line) return;
  if (engine::GameObject* box = line->gameObject().parent()) box->setActive(false);
  line->text.clear();
}

void PLAYFAB_LOG_IN::ShareText() {
  if (isProcessing) return;
  startRoutine(shareRoutine());
}

engine::Routine PLAYFAB_LOG_IN::shareRoutine() {
  std::string text = shareInvitationText(calculation::currentRomcode);
  isProcessing = true;
  if (auto* platform = world().service<engine::platform::PlatformServices>())
    platform->share({std::string(kShareSubject), text, std::string(kShareChooserTitle)});
  // the share sheet takes the focus; the game is back when it returns
  co_await engine::WaitUntil{[this] { return isFocus; }};
  isProcessing = false;
}

void PLAYFAB_LOG_IN::registerOverlay(engine::GameObject& panel) {
  if (PLAYFAB_LOG_IN* p = Instance.get()) p->ONPanel = engine::Ref<engine::GameObject>(panel);
}

void PLAYFAB_LOG_IN::clearOverlay() {
  if (PLAYFAB_LOG_IN* p = Instance.get()) p->ONPanel.reset();
}

void PLAYFAB_LOG_IN::showMenuMessage(const std::string& text) {
  if (PLAYFAB_LOG_IN* p = Instance.get()) p->ShowMessage(text);
}

void PLAYFAB_LOG_IN::exposeFields(engine::FieldSink& s) const {
  s.fieldObject("ONPanel", ONPanel.get());
  s.field("isFocus", engine::FieldValue(isFocus));
  s.field("isProcessing", engine::FieldValue(isProcessing));
  if (const engine::Text* line = message.get()) s.field("message", line->text.c_str());
}

}  // namespace game
