#pragma once
// Scene changes and quitting, bound to buttons.
#include <functional>

#include "engine/core/Component.h"

namespace game {

class sceneManager : public engine::Behaviour {
  ENGINE_COMPONENT(sceneManager)
 public:
  // Ends the application. Tests may replace it; the default tells every
  // behaviour and asks the world to stop after this frame.
  static inline std::function<void(engine::World&)> QuitApplication;

  sceneManager();

  void Quit();
  void Menu();
  void GamePlay();
  void GamePlayd();
};

}  // namespace game
