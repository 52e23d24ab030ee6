/*
 * Joins the overlay list when enabled and leaves it when disabled.
 */
#include "game/profile/PhoneSignInPanel.h"

#include "game/profile/OverlayPanel.h"

namespace game {

void PhoneSignInPanel::onEnable() { openOverlay(*this); }
void PhoneSignInPanel::onDisable() { closeOverlay(*this); }

}  // namespace game
