#pragma once
// The menu's start work: the one-time update bonus, the first-start defaults
// (switches on, first skins) until the guest bonus is taken, the default seat
// count and colour, and a fresh room code. Also the guest bonus itself.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}

namespace game {

class setInUIScene : public engine::Behaviour {
  ENGINE_COMPONENT(setInUIScene)
 public:
  engine::Ref<engine::GameObject> Getcoins;        // not read by the logic
  engine::Ref<engine::GameObject> hand_Animation;  // shown on first run

  setInUIScene();

  void start() override;
  // The play-as-guest button: 1000 coins 1 s later, only the first time.
  void PlayAsGuestcoin();
  void coinPopUp();
  // Marks a reward as claimed; it grants no coins.
  void Get100COin();
};

}  // namespace game
