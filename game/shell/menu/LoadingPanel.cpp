/*
 * Decides which menu screen comes first, from the session flag and the stored log-in state. Each
 * hand-over sets both panels and then switches off its own object.
 */
#include "game/shell/menu/LoadingPanel.h"

#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"

namespace game {

namespace {
void setActive(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (engine::GameObject* o = obj.get()) o->setActive(on);
}
}  // namespace

void LoadingPanel::start() {
  instance = engine::Ref<LoadingPanel>(this);
  // back from a match in this run: the start screens were passed already
  if (Session::startScreensPassed) {
    toMainMenu();
    return;
  }
  // Any stored value but 0 counts as logged in. The call goes by name, so both targets must stay
  // listed in ENGINE_METHODS.
  invoke(PlayerPrefs::getInt(keys::loggedIn) != 0 ? calls::toMainMenu : calls::toLogin, 0.0);
}

void LoadingPanel::toLogin() {
  // Both panels are set whatever their earlier state, so the result does not depend on which was
  // showing.
  setActive(loginPanel, true);
  setActive(mainMenu, false);
  gameObject().setActive(false);
}

void LoadingPanel::toMainMenu() {
  setActive(loginPanel, false);
  setActive(mainMenu, true);
  gameObject().setActive(false);
}

// Opens the language panel only; this panel and the others stay as they are.
void LoadingPanel::showLanguage() { setActive(languagePanel, true); }

void LoadingPanel::exposeFields(engine::FieldSink& s) const {
  s.fieldObject("loginPanel", loginPanel.get());
  s.fieldObject("mainMenu", mainMenu.get());
  s.fieldObject("languagePanel", languagePanel.get());
}

}  // namespace game
