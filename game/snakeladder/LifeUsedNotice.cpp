#include "game/snakeladder/LifeUsedNotice.h"

#include "engine/core/GameObject.h"

namespace game {

LifeUsedNotice::LifeUsedNotice() { defineMethod("SetFalse", &LifeUsedNotice::hide); }

void LifeUsedNotice::hide() { gameObject().setActive(false); }

}  // namespace game
