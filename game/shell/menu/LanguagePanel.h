#pragma once
// The language panel: its tick marks the language in use each time it opens.
// Choosing, confirming and skipping are the button manager's operations.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

namespace game {

class LanguagePanel : public engine::Behaviour {
  ENGINE_COMPONENT(LanguagePanel)
 public:
  // Each button is named like its language; its child 1 is where the tick goes.
  std::vector<engine::Ref<engine::GameObject>> languageButtons;
  engine::Ref<engine::GameObject> tick;

  void onEnable() override;
};

// The label of the Hindi button, written in Devanagari.
class HindiButtonLabel : public engine::Behaviour {
  ENGINE_COMPONENT(HindiButtonLabel)
 public:
  engine::Ref<engine::Text> text;

  void start() override;
};

}  // namespace game
