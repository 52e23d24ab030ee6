/*
 * Registers SetFalse by name for onEnable's delayed call, which switches the object off.
 */
#include "game/snakeladder/LifeUsedPopup.h"

#include "engine/core/GameObject.h"

namespace game {

LifeUsedPopup::LifeUsedPopup() { defineMethod("SetFalse", &LifeUsedPopup::SetFalse); }

void LifeUsedPopup::SetFalse() { gameObject().setActive(false); }

}  // namespace game
