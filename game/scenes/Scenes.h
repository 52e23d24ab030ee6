#pragma once
// The game's scenes, built in code; their build indices are in game/core/SceneIndex.h.
#include "game/core/SceneIndex.h"

namespace engine {
class World;
}

namespace game {

// Registers every scene with the world (menu 0, match 1, Snake and Ladder 3).
void registerScenes(engine::World& world);

void buildMenuScene(engine::World& world);
void buildMatchScene(engine::World& world);
void buildSnakeLadderScene(engine::World& world);

}  // namespace game
