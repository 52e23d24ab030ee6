#pragma once
// A token: its tap, leaving the yard on a six, being captured and walking
// back, and drawing order where tokens share a square.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class TriggerArea;
}  // namespace engine

namespace game {

class coinScript : public engine::Behaviour {
  ENGINE_COMPONENT(coinScript)
 public:
  engine::Vec3 Target{};
  engine::Vec3 pos{};
  bool moveble = false;     // out of the yard
  int moveValueFrom = 0;    // the square it stands on or is walking to
  int moveToHome = 6;       // 6 on the track or in the yard; steps left once in the home column; -1 finished
  bool DestroyThis = true;  // may be captured
  bool onStar = false;      // stands on a safe square
  int NumberOfcoinInHome = 0;
  int InitialGround_Pos = 0;  // the colour's start square
  engine::Vec3 smoothMovement{};
  engine::Vec3 InitialPosition{};  // its yard spot, relative to its group
  engine::Ref<engine::GameObject> OverLap;
  std::vector<std::string> Token;  // one picture per token skin

  coinScript();

  void awake() override;
  void start() override;
  void onMouseUpAsButton() override { Tap(); }
  void onTriggerEnter(engine::TriggerArea& other) override { stack(other); }
  void onTriggerStay(engine::TriggerArea& other) override { stack(other); }

  // What a tap does; also what "AutoMave" and a tap on the centre area do.
  void Tap();
  // Whether this token is captured by `other`, the collider of another token.
  void OnTrigger(engine::TriggerArea& other);
  void Goback();

  void movef();       // the walk out of the yard
  void GobackAnim();  // one call of the walk back to the start square
  void SetInitialPosition();
  void DestroyThisTrue() { DestroyThis = !DestroyThis; }

  void exposeFields(engine::FieldSink& s) const override;

 private:
  void stack(engine::TriggerArea& other);
};

}  // namespace game
