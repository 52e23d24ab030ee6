/*
 * Builds the share message by filling the room code and store link into fixed text.
 */
#include "game/profile/ShareInvitation.h"

#include <fmt/format.h>

namespace game {

std::string shareInvitationText(int roomCode) {
  return fmt::format("Let's Play Tavlix: \ntogether, Game code: '{}':\n{}", roomCode, kStorePageLink);
}

}  // namespace game
