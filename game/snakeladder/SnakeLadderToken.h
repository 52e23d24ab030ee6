#pragma once
// A player's token. The turn controller drives it through its fields: it
// walks square by square from nextSquare up to square, plays a step sound on
// each square, and takes the ladder or snake of the square it stops on
// (chains included). A stored life keeps the player of a game against the
// computer off a snake. The object's name is the player number, "1" or "2".
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

class SnakeLadderToken : public engine::Behaviour {
  ENGINE_COMPONENT(SnakeLadderToken)
 public:
  int square = 1;        // where it stands, or where the current walk or jump ends
  float speed = 1;       // walking and jumping alike
  bool onBoard = false;  // it has entered the board
  int stepsTaken = 0;    // steps taken in the current walk
  int nextSquare = 1;    // the square it walks to next

  void start() override { nextSquare = 1; }
  void update() override;

  bool isJumping() const { return m_jumping; }
  // On its square with nothing left to do.
  bool isResting() const;

  void exposeFields(engine::FieldSink& s) const override;

 private:
  bool m_jumping = false;  // a ladder or snake is under way

  // Returns false when the frame tick ends there (a life was used).
  bool walkStep();
  void jumpStep();
  // Handles the last square of a walk or the landing of a jump.
  bool finishWalk();
  bool lifeSavesFromSnake() const;
  void useLife();
  void playMove();
  bool arrivedAt(engine::Vec3 target) const;
  void stepToward(engine::Vec3 target);
  bool squarePosition(int n, engine::Vec3& out) const;
};

}  // namespace game
