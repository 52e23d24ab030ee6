/*
 * Joins the overlay list when enabled and leaves it when disabled.
 */
#include "game/profile/PhoneAuthPanel.h"

#include "game/profile/OverlayPanel.h"

namespace game {

void PhoneAuthPanel::onEnable() { openOverlay(*this); }
void PhoneAuthPanel::onDisable() { closeOverlay(*this); }

}  // namespace game
