/*
 * Switches the notice's object off when its delayed call arrives.
 */
#include "game/snakeladder/LifeUsedNotice.h"

#include "engine/core/GameObject.h"

namespace game {

void LifeUsedNotice::hide() { gameObject().setActive(false); }

}  // namespace game
