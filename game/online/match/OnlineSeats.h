#pragma once
// Seats and colours of an online match, and how each device turns the board
// so that its own colour sits at the bottom. Seats go by order of entering the
// room: the creator takes seat 1 "Blue", the next seat 3 "Green", then seat 2
// "Yellow" and seat 4 "Red"; the seats of a smaller room stay empty.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ludo/wire/Value.hpp"

namespace game::online {

inline constexpr int kCreatorSeat = 1;  // "Blue"
inline constexpr int kJoinerSeat = 3;   // "Green"

/// The seat of the n-th device in the room (1: the creator, then 3, 2 and 4); 0 otherwise.
int seatForEntry(int entryOrder);
/// The seats a room of `players` devices plays, in the order of play (Blue, Yellow, Green, Red).
std::vector<int> seatsOfRoom(int players);
/// Whether `seat` is one an online match may play: 1 to 4.
bool isOnlineSeat(int seat);

/// "Blue", "Yellow", "Green", "Red" for seats 1..4; empty otherwise.
std::string_view colourOfSeat(int seat);
/// The name every token of the seat bears: "Blue_1"; empty for no seat.
std::string tokenNameOfSeat(int seat);
/// The seat whose tokens bear `tokenName`; 0 for any other name.
int seatOfTokenName(std::string_view tokenName);
/// The name of the dice place of the seat whose tokens bear `tokenName`: "Blue_1Dice".
std::string dicePlaceName(std::string_view tokenName);

/// How far the view is turned for a device playing `seat` (the camera's rotation, in degrees):
/// Blue 90, Yellow 0, Green 270, Red 180, so that colour's yard lands at the bottom left. The other
/// device's token copies turn by the same angle to stand upright on this device's board.
float viewAngleOfSeat(int seat);

/// Where a seat's dice stands on the screen of a device playing `ownSeat`, counted like the
/// offline match's dice places: the own seat at 1, the opposite seat at 3.
int screenPlaceOfSeat(int ownSeat, int seat);

/// The two user ids a device shows: its own and the other player's, taken from "NickName1"
/// (the creator) and "NickName2" (the one who joined) by this device's seat.
struct ShownUserIds {
  std::string own;
  std::string other;
};
ShownUserIds shownUserIds(int ownSeat, const ::ludo::wire::Value* firstUserId,
                          const ::ludo::wire::Value* secondUserId);

}  // namespace game::online
