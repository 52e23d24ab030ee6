#include "game/scenes/Scenes.h"

#include "engine/core/World.h"

namespace game {

void registerScenes(engine::World& world) {
  world.registerScene(kMenuScene, "Menu", buildMenuScene);
  world.registerScene(kMatchScene, "Multiplayer 1", buildMatchScene);
  world.registerScene(kSnakeLadderScene, "SnakeAndLadder", buildSnakeLadderScene);
}

}  // namespace game
