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

class PlayerIcon;

class ProfilePanel : public engine::Behaviour {
  ENGINE_COMPONENT(ProfilePanel)
 public:
  engine::Ref<PlayerIcon> userIcon;
  std::vector<engine::Ref<engine::Image>> iconButtons;  // the icon buttons, in the icon list's order
  engine::Ref<engine::GameObject> menuPanel;
  engine::Ref<engine::Text> nameText;
  // Its value-change event must be bound to onNameChanged by the scene.
  engine::Ref<engine::InputField> inputField;

  ProfilePanel() = default;

  void start() override;
  void onDisable() override;

  // Every change of the name field: store it (empty too) and log in again.
  void onNameChanged(const std::string& value);

 private:
  void logInComplete();
  // Puts the stored name into the field without taking it for an edit.
  void fillNameField();
  bool m_filling = false;
};

}  // namespace game
