#pragma once
// A seat's dice: the roll with its two house rules (a seat with no six in its
// first two rolls gets one on its third; a third six in a row is void and
// passes the turn), and the last value shown in grey while it rests.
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
  int rollsMade = 0;                                  // rolls made with this dice in the match
  bool firstSixSeen = false;                          // a six came in one of the first two rolls
  bool lastWasSix = true;                             // the last roll was a six (or none yet)
  int sixesInRow = 0;                                 // sixes in a row up to the last roll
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
