/*
 * Builds a new room's starting property map from fixed values and two key arrays; the match id,
 * the host colour and the third and fourth names get no entry here.
 */
#include "game/online/match/RoomProperties.h"

#include "game/online/match/OnlineSeats.h"

namespace game::online {

PropertyMap initialRoomProperties() {
  PropertyMap properties{{property::kTurn, kCreatorSeat},
                         {property::kPlayerCount, 0},
                         {property::kLetsPlay, false},
                         {property::kFirstUserId, ""},
                         {property::kSecondUserId, ""}};
  for (const char* key : property::kSeatGone) properties.emplace(key, false);
  for (const char* key : property::kColourCount) properties.emplace(key, 0);
  return properties;
}

}  // namespace game::online
