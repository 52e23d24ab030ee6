#pragma once
// The mode panels of the menu (local, computer, online): opening one sets the
// match's mode and seat count, registers it as the open overlay, and carries
// the stake buttons and the computer's strength switch.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  ENGINE_METHODS(ModePanel, {"TruePanel", &ModePanel::showContent})
 public:
  engine::Ref<engine::GameObject> Panel;    // the panel's content
  engine::Ref<engine::GameObject> chooser;  // the chooser it replaces
  engine::Ref<engine::Animator> chooserAnimator;
  // Token pictures of the panel; nothing reads them.
  std::string Red_1, Blue_1, Green_1, Yellow_1;
  std::string Red_2, Blue_2, Green_2, Yellow_2;
  std::string Red_3, Blue_3, Green_3, Yellow_3;
  std::string Red_4, Blue_4, Green_4, Yellow_4;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::GameObject> tic;
  std::vector<engine::Ref<engine::Button>> coin;  // 4 buttons

  void onEnable() override;
  void onDisable() override;
  void showContent();
  void raiseStake(engine::Text& Price);
  void lowerStake(engine::Text& Price);
  void BotAdvanced(bool botAdvanced);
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
