#pragma once
// The properties of an online room as the game writes them before its match:
// who sits where, by the players' names. Once the match starts the server alone
// writes the room (its "Player" and "MatchId" among them); the names are the
// wire's, letter for letter.
#include "ludo/wire/Value.hpp"

namespace game::online {

using ::ludo::wire::PropertyMap;

namespace property {
inline constexpr const char* kTurn = "Player";  // the seat that may roll (the server's)
inline constexpr const char* kPlayerCount = "TotalPlayerIndex";
inline constexpr const char* kFirstUserId = "NickName1";   // the room's creator's name
inline constexpr const char* kSecondUserId = "NickName2";  // the name of the one who joined
inline constexpr const char* kMatchId = "MatchId";         // the server's name for the room's match
// The user id of each player by order of entering (the first two are the creator's and the joiner's).
inline constexpr const char* kUserIdByEntering[4] = {"NickName1", "NickName2", "NickName3", "NickName4"};
inline constexpr const char* kHostColour = "HostPlayer_color";
inline constexpr const char* kLetsPlay = "Let's Play";
inline constexpr const char* kSeatGone[4] = {"notPlayer1", "notPlayer2", "notPlayer3", "notPlayer4"};
inline constexpr const char* kColourCount[4] = {"Blue", "Yellow", "Green", "Red"};
}  // namespace property

/// The properties a new room starts with: seat 1 rolls first, nobody counted yet.
PropertyMap initialRoomProperties();

}  // namespace game::online
