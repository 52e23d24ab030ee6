#pragma once
// Scene changes and quitting, bound to buttons.
#include <functional>
#include "game/core/CallNames.h"

#include "engine/core/Component.h"

namespace game {

class SceneSwitcher : public engine::Behaviour {
  ENGINE_COMPONENT(SceneSwitcher)
  ENGINE_METHODS(SceneSwitcher, {calls::quit, &SceneSwitcher::quit}, {calls::toMenu, &SceneSwitcher::toMenu},
                 {calls::toMatch, &SceneSwitcher::toMatch},
                 {calls::toMatchAgain, &SceneSwitcher::toMatchAgain})
 public:
  // Ends the application. Tests may replace it; the default tells every
  // behaviour and asks the world to stop after this frame.
  static inline std::function<void(engine::World&)> quitApplication;

  void quit();
  void toMenu();
  void toMatch();
  void toMatchAgain();
};

}  // namespace game
