#pragma once
// The mode panels of the menu (local, computer, online): opening one sets the
// match's mode and seat count, registers it as the open overlay, and carries
// the stake buttons and the computer's strength switch.
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "game/core/CallNames.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {
class Animator;
class Button;
class Text;
}  // namespace engine

namespace game {

class ModePanel : public engine::Behaviour {
  ENGINE_COMPONENT(ModePanel)
  ENGINE_METHODS(ModePanel, {calls::showContent, &ModePanel::showContent})
 public:
  engine::Ref<engine::GameObject> content;  // the panel's content
  engine::Ref<engine::GameObject> chooser;  // the chooser it replaces
  // Token pictures of the panel; nothing reads them.
  engine::Ref<engine::Text> stakeText;
  engine::Ref<engine::GameObject> tick;
  std::vector<engine::Ref<engine::Button>> stakeButtons;  // 4 buttons

  void onEnable() override;
  void onDisable() override;
  void showContent();
  void raiseStake(engine::Text& label);
  void lowerStake(engine::Text& label);
  void setSmartComputer(bool botAdvanced);
};

// On the computer game's panel.
class computerPanel : public engine::Behaviour {
  ENGINE_COMPONENT(computerPanel)
 public:
  void onEnable() override;
};

// On a seat-count button ("2", "3" or "4") that starts the match.
class SeatCountButton : public engine::Behaviour {
  ENGINE_COMPONENT(SeatCountButton)
 public:
  void onClick(engine::GameObject& button);
};

// A name read as a whole number ("2" -> 2); empty when it is not one.
std::optional<int> nameAsNumber(std::string_view name);

}  // namespace game
