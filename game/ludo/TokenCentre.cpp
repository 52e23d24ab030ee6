/*
 * Hands a meeting of two tokens' centre areas, once no steps are left, to the parent token's
 * capture check, and a tap on the area to that token's playerTap.
 */
#include "game/ludo/TokenCentre.h"
#include "game/core/DataNames.h"

#include "engine/core/GameObject.h"
#include "engine/core/Physics.h"
#include "game/core/SharedState.h"
#include "game/ludo/Token.h"

namespace game {

void TokenCentre::test(engine::TriggerArea& other) {
  if (other.tag() != tags::tokenCentre || MatchProgress::stepsLeft != 0) return;
  engine::GameObject* mine = gameObject().parent();
  engine::GameObject* theirs = other.gameObject().parent();
  if (!mine || !theirs) return;
  auto* token = mine->getComponent<Token>();
  // The capture check takes the other token's own collider, not its centre area's.
  auto* collider = theirs->getComponent<engine::TriggerArea>();
  if (token && collider) token->checkCapture(*collider);
}

void TokenCentre::onMouseUpAsButton() {
  if (engine::GameObject* token = gameObject().parent())
    if (auto* c = token->getComponent<Token>()) c->playerTap();
}

}  // namespace game
