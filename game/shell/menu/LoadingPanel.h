#pragma once
// The loading panel that covers the menu scene as it loads, then hands over
// to the log-in panel or straight to the main menu.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/core/CallNames.h"

namespace game {

class LoadingPanel : public engine::Behaviour {
  ENGINE_COMPONENT(LoadingPanel)
  ENGINE_METHODS(LoadingPanel, {calls::toLogin, &LoadingPanel::toLogin},
                 {calls::toMainMenu, &LoadingPanel::toMainMenu},
                 {calls::showLanguage, &LoadingPanel::showLanguage})
 public:
  engine::Ref<engine::GameObject> loginPanel;
  engine::Ref<engine::GameObject> mainMenu;
  engine::Ref<engine::GameObject> languagePanel;
  static inline engine::Ref<LoadingPanel> instance;

  void start() override;
  void toLogin();     // to the log-in panel
  void toMainMenu();  // to the main menu
  void showLanguage();
  void exposeFields(engine::FieldSink& s) const override;
};

}  // namespace game
