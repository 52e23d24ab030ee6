#pragma once
// A player's dice. Switching it on makes it tappable; a tap rolls it: the
// roll animation (Dice, with SL_DiceChild) plays and hands the roll to the
// turn controller when it ends.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

class SL_Dice : public engine::Behaviour {
  ENGINE_COMPONENT(SL_Dice)
 public:
  bool IsActive = false;
  int value = 0;                              // the last roll, 1..6
  int PreValueOfDice = 1;                     // the last roll, for the rolling child
  engine::Ref<engine::GameObject> Dice;       // the roll animation
  engine::Ref<engine::GameObject> FrntImage;  // the still face
  engine::Ref<engine::GameObject> Token;      // the player's token

  SL_Dice();

  void onEnable() override { IsActive = true; }
  void onMouseDown() override { OnMouseDown(); }
  // The tap handler; the computer's roll is a delayed call of it by name.
  void OnMouseDown();
  // Shows the face of that many pips on FrntImage.
  void showFace(int pips);

  void exposeFields(engine::FieldSink& s) const override;
};

}  // namespace game
