#pragma once
// The profile panel: the player's name (made as a guest name on the very
// first start, editable here) and the icon buttons. A completed log-in takes
// the stored name into the shared game state and asks the rooms service to connect.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class Text;
class Image;
class InputField;
}  // namespace engine

namespace game {

class UserIcon;

class profilePanel : public engine::Behaviour {
  ENGINE_COMPONENT(profilePanel)
 public:
  engine::Ref<UserIcon> userIcon;
  std::vector<engine::Ref<engine::Image>> icon;  // the icon buttons, in the icon list's order
  engine::Ref<engine::GameObject> menuPanel;
  engine::Ref<engine::Text> Username;
  // Its value-change event must be bound to OnvalueChange by the scene.
  engine::Ref<engine::InputField> inputField;

  profilePanel() = default;

  void start() override;
  void onDisable() override;

  // Every change of the name field: store it (empty too) and log in again.
  void OnvalueChange(const std::string& value);

 private:
  void LogInComplete();
};

}  // namespace game
