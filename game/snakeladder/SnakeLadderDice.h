#pragma once
// A player's dice. Switching it on makes it tappable; a tap rolls it: the
// roll animation (rollAnimation, with SnakeLadderDiceRoll) plays and hands the roll to the
// turn controller when it ends.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/core/CallNames.h"

namespace game {

class SnakeLadderDice : public engine::Behaviour {
  ENGINE_COMPONENT(SnakeLadderDice)
  ENGINE_METHODS(SnakeLadderDice, {calls::rollOnTap, &SnakeLadderDice::rollOnTap})
 public:
  bool tappable = false;
  int roll = 0;                                   // the last roll, 1..6
  int previousRoll = 1;                           // the last roll, for the rolling child
  engine::Ref<engine::GameObject> rollAnimation;  // the roll animation
  engine::Ref<engine::GameObject> stillFace;      // the still face
  engine::Ref<engine::GameObject> token;          // the player's token

  void onEnable() override { tappable = true; }
  void onMouseDown() override { rollOnTap(); }
  // The tap handler; the computer's roll is a delayed call of it by name.
  void rollOnTap();
  // Shows the face of that many pips on stillFace.
  void showFace(int pips);

  void exposeFields(engine::FieldSink& s) const override;
};

}  // namespace game
