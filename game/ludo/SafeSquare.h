#pragma once
// A safe square: tokens on it cannot be captured; several are spread along
// its offset (its name, read as a number, along x for tag "x", y for "y").
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class TriggerArea;
class World;
}  // namespace engine

namespace game {

class SafeSquare : public engine::Behaviour {
  ENGINE_COMPONENT(SafeSquare)
 public:
  std::vector<engine::Ref<engine::GameObject>> tokensHere;  // tokens resting here, in arrival order
  engine::Ref<engine::GameObject> self;
  engine::Vec3 spreadStep{};  // the offset between two spread tokens
  engine::Vec3 ownPosition{};

  void start() override;
  void onTriggerEnter(engine::TriggerArea& other) override;
  void onTriggerExit(engine::TriggerArea& other) override;
  // The current seat's tokens here come to the front (drawn and tapped first).
  void currentSeatToFront();
  // Places the listed tokens on their spread spots again.
  void spread();
  // A token that has just stopped on a safe square takes its spread spot there:
  // its own walk had carried it on to the square's centre.
  static void tokenStopped(const engine::World& world, const engine::GameObject& token);
  void exposeFields(engine::FieldSink& s) const override;

 private:
  void readOffset();
  bool m_offsetRead = false;
};

}  // namespace game
