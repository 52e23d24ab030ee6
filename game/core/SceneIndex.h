#pragma once
// The scenes' build indices and names. Both are data: the console's `load`,
// the room's synchronised load on the other device and the stored scene
// depend on the numbers, and the online match expects the match scene's name.
// They sit here, below every behaviour, so that a behaviour can load a scene
// without knowing how scenes are built (game/scenes).
#include <string_view>

namespace game {

inline constexpr int kMenuScene = 0;
inline constexpr int kMatchScene = 1;
inline constexpr int kSnakeLadderScene = 3;

inline constexpr std::string_view kMenuSceneName = "Menu";
inline constexpr std::string_view kMatchSceneName = "Multiplayer 1";
inline constexpr std::string_view kSnakeLadderSceneName = "SnakeAndLadder";

}  // namespace game
