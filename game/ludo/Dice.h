#pragma once
// A seat's dice: it draws a face within its bounds, hands it to the match,
// which applies the rules for sixes (a seat with no six in its first two rolls
// gets one on its third; a third six in a row is void and passes the turn),
// and shows the face the match gives; while it rests, the last value in grey.
#include <string>
#include <vector>
#include "game/core/CallNames.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Dice : public engine::Behaviour {
  ENGINE_COMPONENT(Dice)
  ENGINE_METHODS(Dice, {calls::rollAnimation, &Dice::rollAnimation}, {calls::roll, &Dice::roll},
                 {calls::cancelRoll, &Dice::cancelRoll})
 public:
  int lowestRoll = 1;
  int rollLimit = 7;  // one more than the highest roll
  bool seatFinished = false;
  int idleFace = 0;                                   // the idle face, drawn once
  int previousRoll = 0;                               // the last roll, 0 before the first
  engine::Ref<engine::SpriteRenderer> lastValueFace;  // the last-value picture

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  void rollAnimation();
  void roll();
  void cancelRoll();

  // The face picture of the selected dice skin ("" when the skin lacks it).
  static std::string face(int n);
  void exposeFields(engine::FieldSink& s) const override;

 private:
  engine::GameObject* body() const;
  engine::GameObject* rolling() const;
  void resetRolling();
};

// The dice body: accepts a tap while `acceptsTap` is set and shows the ready highlight.
class DiceBody : public engine::Behaviour {
  ENGINE_COMPONENT(DiceBody)
 public:
  bool acceptsTap = true;

  void start() override { acceptsTap = true; }
  void update() override;
  void onMouseUpAsButton() override;
  void exposeFields(engine::FieldSink& s) const override;
};

// Kept for the dice's scene layout; it does nothing.
class DiceLayout : public engine::Behaviour {
  ENGINE_COMPONENT(DiceLayout)
};

}  // namespace game
