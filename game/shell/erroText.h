#pragma once
// A label that hides itself 2 s after each activation.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

namespace game {

class erroText : public engine::Behaviour {
  ENGINE_COMPONENT(erroText)
 public:
  engine::Ref<engine::Text> text;  // set in the scene; the hiding does not need it

  erroText() { defineMethod("FAlse", &erroText::FAlse); }
  void onEnable() override { invoke("FAlse", 2.0); }
  void FAlse();
};

}  // namespace game
