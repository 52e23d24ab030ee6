/*
 * Switches the object off when the call delayed by onEnable() arrives.
 */
#include "game/shell/ErrorText.h"

#include "engine/core/GameObject.h"

namespace game {

void ErrorText::hide() { gameObject().setActive(false); }

}  // namespace game
