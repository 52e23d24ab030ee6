#pragma once
// An icon holder: shows the chosen profile icon (stored "UserIcon", an index
// into iconSprites) on every place of iconPlaces, as a UI image or a world sprite.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}

namespace game {

class PlayerIcon : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerIcon)
 public:
  // The icon list: at least 12 pictures, in the order of the icon buttons and
  // of the stake match's opponent pictures.
  std::vector<std::string> iconSprites;
  std::vector<engine::Ref<engine::GameObject>> iconPlaces;

  PlayerIcon() = default;

  void onEnable() override;
  // Bound to each icon button, which passes its own object: its place among
  // its siblings is the icon chosen.
  void chooseIcon(engine::GameObject& button);
  void exposeFields(engine::FieldSink& s) const override;

 private:
  void showIcon();
};

}  // namespace game
