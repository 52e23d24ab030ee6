#pragma once
// One square of the board. A non-zero goesTo carries a token that stops
// here: up a ladder when it is greater than the square's number, down a
// snake otherwise.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class SnakeLadderSquare : public engine::Behaviour {
  ENGINE_COMPONENT(SnakeLadderSquare)
 public:
  int number = 0;
  int goesTo = 0;

  void start() override { number = parseSquareNumber(gameObject().name()); }

  // "Point (42)" -> 42: the leading characters found in "Point (" and the
  // trailing ")" are trimmed; 0 when what is left is not a number.
  static int parseSquareNumber(std::string_view name);

  void exposeFields(engine::FieldSink& s) const override;
};

}  // namespace game
