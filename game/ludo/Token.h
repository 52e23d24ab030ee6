#pragma once
// A token: its tap, leaving the yard on a six, being captured and walking
// back, and drawing order where tokens share a square.
#include <string>
#include <vector>
#include "game/core/CallNames.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class TriggerArea;
}  // namespace engine

namespace game {

class Token : public engine::Behaviour {
  ENGINE_COMPONENT(Token)
  ENGINE_METHODS(Token, {calls::leaveYardStep, &Token::leaveYardStep},
                 {calls::goBackStep, &Token::goBackStep}, {calls::setYardSpot, &Token::setYardSpot},
                 {calls::toggleCapturable, &Token::toggleCapturable}, {calls::tap, &Token::tap})
 public:
  engine::Vec3 target{};
  bool outOfYard = false;  // out of the yard
  int square = 0;          // the square it stands on or is walking to
  int homeStepsLeft = 6;   // 6 on the track or in the yard; steps left once in the home column; -1 finished
  bool capturable = true;  // may be captured
  bool onSafeSquare = false;  // stands on a safe square
  int entrySquare = 0;        // the colour's start square
  engine::Vec3 walkVelocity{};
  engine::Vec3 yardSpot{};               // its yard spot, relative to its group
  std::vector<std::string> skinSprites;  // one picture per token skin

  void awake() override;
  void start() override;
  void onMouseUpAsButton() override { playerTap(); }
  void onTriggerEnter(engine::TriggerArea& other) override { stackWith(other); }
  void onTriggerStay(engine::TriggerArea& other) override { stackWith(other); }

  // What a tap does; also what "AutoMave" does.
  void tap();
  // A person's tap (on the token or its centre area): a computer seat's tokens are the
  // computer's to move, so a person cannot steer them during its pause.
  void playerTap();
  // Whether this token is captured by `other`, the collider of another token.
  void checkCapture(engine::TriggerArea& other);
  void goBack();

  void leaveYardStep();  // the walk out of the yard
  void goBackStep();     // one call of the walk back to the start square
  void setYardSpot();
  void toggleCapturable() { capturable = !capturable; }

  void exposeFields(engine::FieldSink& s) const override;

 private:
  void stackWith(engine::TriggerArea& other);
};

}  // namespace game
