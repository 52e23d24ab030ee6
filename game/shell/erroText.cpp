/*
 * Switches the object off when the call delayed by onEnable() arrives.
 */
#include "game/shell/erroText.h"

#include "engine/core/GameObject.h"

namespace game {

void erroText::FAlse() { gameObject().setActive(false); }

}  // namespace game
