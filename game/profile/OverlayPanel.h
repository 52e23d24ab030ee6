#pragma once
// What every overlay panel of the menu does when it opens and closes: the
// sweep sound and the open-panel slot of the sign-in controller.
namespace engine {
class Behaviour;
}

namespace game {

// Plays the sweep sound (when the scene has a sound player).
void playSweep(const engine::Behaviour& from);
// Sweep, then the panel's own object goes into the open-panel slot.
void openOverlay(engine::Behaviour& panel);
// Sweep, then the panel leaves the open-panel list (the one under it is on top again).
void closeOverlay(engine::Behaviour& panel);

}  // namespace game
