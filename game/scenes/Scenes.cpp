/*
 * Hands the world a build index, a name and a builder function for three scenes; the builders are
 * passed here, not called.
 */
#include "game/scenes/Scenes.h"

#include <string>

#include "engine/core/World.h"

namespace game {

void registerScenes(engine::World& world) {
  world.registerScene(kMenuScene, std::string(kMenuSceneName), buildMenuScene);
  world.registerScene(kMatchScene, std::string(kMatchSceneName), buildMatchScene);
  world.registerScene(kSnakeLadderScene, std::string(kSnakeLadderSceneName), buildSnakeLadderScene);
}

}  // namespace game
