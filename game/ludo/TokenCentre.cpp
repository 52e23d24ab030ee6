/*
 * A tap on a token's centre area is passed to the parent object's Token component.
 */
#include "game/ludo/TokenCentre.h"

#include "engine/core/GameObject.h"
#include "game/ludo/Token.h"

namespace game {

void TokenCentre::onMouseUpAsButton() {
  if (engine::GameObject* token = gameObject().parent())
    if (auto* c = token->getComponent<Token>()) c->playerTap();
}

}  // namespace game
