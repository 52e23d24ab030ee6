#pragma once
// The bottom bar: the current tab is the one object named "Home", highlighted
// through its animator's "k" and drawn over its siblings.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

class BottomBar : public engine::Behaviour {
  ENGINE_COMPONENT(BottomBar)
 public:
  engine::Ref<engine::GameObject> lastTab;  // the tab highlighted last

  void select(engine::GameObject& button);
  void exposeFields(engine::FieldSink& s) const override;
};

}  // namespace game
