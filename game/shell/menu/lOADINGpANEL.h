#pragma once
// The loading panel that covers the menu scene as it loads, then hands over
// to the log-in panel or straight to the main menu.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

class lOADINGpANEL : public engine::Behaviour {
  ENGINE_COMPONENT(lOADINGpANEL)
 public:
  engine::Ref<engine::GameObject> LogINPAnel;
  engine::Ref<engine::GameObject> mainMenu;
  engine::Ref<engine::GameObject> Language;
  static inline engine::Ref<lOADINGpANEL> Instance;

  lOADINGpANEL();

  void start() override;
  void FalseThis();          // to the log-in panel
  void FalseThisMenuOpen();  // to the main menu
  void trueLanguage();
  void exposeFields(engine::FieldSink& s) const override;
};

}  // namespace game
