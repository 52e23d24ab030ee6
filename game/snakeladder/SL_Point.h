#pragma once
// One square of the board. A non-zero GotoIndex carries a token that stops
// here: up a ladder when it is greater than the square's number, down a
// snake otherwise.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class SL_Point : public engine::Behaviour {
  ENGINE_COMPONENT(SL_Point)
 public:
  int Index = 0;
  int GotoIndex = 0;

  void start() override { Index = ParseIndex(gameObject().name()); }

  // "Point (42)" -> 42: the leading characters found in "Point (" and the
  // trailing ")" are trimmed; 0 when what is left is not a number.
  static int ParseIndex(std::string_view name);

  void exposeFields(engine::FieldSink& s) const override;
};

}  // namespace game
