#pragma once
// Scene changes and quitting, bound to buttons.
#include <functional>

#include "engine/core/Component.h"

namespace game {

class sceneManager : public engine::Behaviour {
  ENGINE_COMPONENT(sceneManager)
 public:
  // Ends the application. The program replaces it with its own way to stop
  // the frame loop; the default tells every behaviour and leaves the process.
  static inline std::function<void(engine::World&)> QuitApplication;

  sceneManager();

  void Quit();
  void Menu();
  void GamePlay();
  void GamePlayd();
};

}  // namespace game
