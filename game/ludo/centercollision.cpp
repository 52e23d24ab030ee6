/*
 * Passes contacts between the centre areas of two tokens to coinScript::OnTrigger of the token
 * that owns this area, once no steps are left to walk (moveValue is 0), and turns a click on the
 * area into that token's Tap.
 */
#include "game/ludo/centercollision.h"

#include "engine/core/GameObject.h"
#include "engine/core/Physics.h"
#include "game/core/calculation.h"
#include "game/ludo/coinScript.h"

namespace game {

void centercollision::test(engine::TriggerArea& other) {
  if (other.tag() != "centerCollision" || calculation::moveValue != 0) return;
  engine::GameObject* mine = gameObject().parent();
  engine::GameObject* theirs = other.gameObject().parent();
  if (!mine || !theirs) return;
  auto* token = mine->getComponent<coinScript>();
  auto* collider = theirs->getComponent<engine::TriggerArea>();
  if (token && collider) token->OnTrigger(*collider);
}

void centercollision::onMouseUpAsButton() {
  if (engine::GameObject* token = gameObject().parent())
    if (auto* c = token->getComponent<coinScript>()) c->Tap();
}

}  // namespace game
