#pragma once
// A label that hides itself 2 s after each activation.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/CallNames.h"

namespace engine {
class Text;
}

namespace game {

class ErrorText : public engine::Behaviour {
  ENGINE_COMPONENT(ErrorText)
  ENGINE_METHODS(ErrorText, {calls::hideErrorText, &ErrorText::hide})
 public:
  engine::Ref<engine::Text> text;  // set in the scene; the hiding does not need it

  void onEnable() override { invoke(calls::hideErrorText, 2.0); }
  void hide();
};

}  // namespace game
