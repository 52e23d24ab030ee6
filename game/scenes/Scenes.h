#pragma once
// The game's scenes, built in code, and their build indexes.
namespace engine {
class World;
}

namespace game {

inline constexpr int kMenuScene = 0;
inline constexpr int kMatchScene = 1;
inline constexpr int kSnakeLadderScene = 3;

// Registers every scene with the world (menu 0, match 1, Snake and Ladder 3).
void registerScenes(engine::World& world);

void buildMenuScene(engine::World& world);
void buildMatchScene(engine::World& world);
void buildSnakeLadderScene(engine::World& world);

}  // namespace game
