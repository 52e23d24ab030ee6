#pragma once
// A token on the board: its tap (which asks the match to move it), its walk out
// of the yard, its walk back when the match sends it home, and drawing order
// where tokens share a square. Its square and counts show where it stands; the
// match decides where that is.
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

/// A token this close to its target (squared distance) has arrived there.
inline constexpr float kTokenArrivedSq = 9.9999994e-11f;

class Token : public engine::Behaviour {
  ENGINE_COMPONENT(Token)
  ENGINE_METHODS(Token, {calls::leaveYardStep, &Token::leaveYardStep},
                 {calls::goBackStep, &Token::goBackStep}, {calls::setYardSpot, &Token::setYardSpot},
                 {calls::tap, &Token::tap})
 public:
  static constexpr float kScale = 0.2035577f;  // a token's own scale on the board

  int seat = 0;    // its seat in the match (1 Blue .. 4 Red), set when the match is seated
  int index = -1;  // which of its seat's four tokens it is
  engine::Vec3 target{};
  bool outOfYard = false;  // shown out of the yard
  int square = 0;          // the square it stands on or is walking to
  int homeStepsLeft = 6;   // 6 on the track or in the yard; steps left once in the home column; -1 finished
  bool onSafeSquare = false;             // stands on a safe square (for spreading and drawing order)
  int entrySquare = 0;                   // the colour's start square
  engine::Vec3 yardSpot{};               // its yard spot, relative to its group
  std::vector<std::string> skinSprites;  // one picture per token skin

  void awake() override;
  void start() override;
  void onMouseUpAsButton() override { playerTap(); }
  void onTriggerEnter(engine::TriggerArea& other) override { stackWith(other); }
  void onTriggerStay(engine::TriggerArea& other) override { stackWith(other); }

  // What a tap does; also what "AutoMave" does: a token the match offers for the roll moves.
  void tap();
  // A person's tap (on the token or its centre area): a computer seat's tokens are the
  // computer's to move, so a person cannot steer them during its pause.
  void playerTap();
  // Sent home by the match: it walks back over the squares to its start square, then to its
  // yard spot.
  void goBack();
  // Leaves the yard for `startSquare`, straight across.
  void leaveYard(int startSquare);

  void leaveYardStep();  // the walk out of the yard
  void goBackStep();     // one call of the walk back to the start square
  void setYardSpot();

  void exposeFields(engine::FieldSink& s) const override;

 private:
  void stackWith(engine::TriggerArea& other);
};

}  // namespace game
