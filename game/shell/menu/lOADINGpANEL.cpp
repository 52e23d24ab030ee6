/*
 * Decides what follows the loading panel: the main menu when calculation::isPlaying is set or the
 * stored log-in flag is non-zero, otherwise the log-in panel. Both hand-overs set the two panels
 * to opposite states and end by switching off this component's own object.
 */
#include "game/shell/menu/lOADINGpANEL.h"

#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/calculation.h"

namespace game {

namespace {
void setActive(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (engine::GameObject* o = obj.get()) o->setActive(on);
}
}  // namespace

lOADINGpANEL::lOADINGpANEL() {
  defineMethod("FalseThis", &lOADINGpANEL::FalseThis);
  defineMethod("FalseThisMenuOpen", &lOADINGpANEL::FalseThisMenuOpen);
  defineMethod("trueLanguage", &lOADINGpANEL::trueLanguage);
}

void lOADINGpANEL::start() {
  Instance = engine::Ref<lOADINGpANEL>(this);
  // back from a match in this run: the start screens were passed already
  if (calculation::isPlaying) {
    FalseThisMenuOpen();
    return;
  }
  // The handler is picked by its registered name, so these strings and the defineMethod calls in
  // the constructor must change together.
  invoke(PlayerPrefs::GetInt(keys::isLogin) != 0 ? "FalseThisMenuOpen" : "FalseThis", 0.0);
}

void lOADINGpANEL::FalseThis() {
  setActive(LogINPAnel, true);
  setActive(mainMenu, false);
  gameObject().setActive(false);
}

void lOADINGpANEL::FalseThisMenuOpen() {
  setActive(LogINPAnel, false);
  setActive(mainMenu, true);
  gameObject().setActive(false);
}

void lOADINGpANEL::trueLanguage() { setActive(Language, true); }

void lOADINGpANEL::exposeFields(engine::FieldSink& s) const {
  s.fieldObject("LogINPAnel", LogINPAnel.get());
  s.fieldObject("mainMenu", mainMenu.get());
  s.fieldObject("Language", Language.get());
}

}  // namespace game
