#pragma once
// Seats, colours and squares of the offline board, and which seats a match
// seats: seat 1 "Blue", 2 "Yellow", 3 "Green", 4 "Red".
#include <array>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Animator;
}  // namespace engine

namespace game::ludo {

inline constexpr std::array<const char*, 4> kColours = {"Blue", "Yellow", "Green", "Red"};

// "" for anything but 1..4.
inline std::string colourOfSeat(int seat) { return seat >= 1 && seat <= 4 ? kColours[seat - 1] : ""; }
// 0 for a name that is no colour.
int seatOfColour(std::string_view colour);
// The first square on leaving the yard: Yellow 1, Green 14, Red 27, Blue 40; 0 for no colour.
int startSquare(std::string_view colour);
// The colour's home column and centre: Yellow 53..58, Green 59..64, Red 65..70, Blue 71..76.
bool inOwnHomeColumn(std::string_view colour, int square);
// The token name every token of a colour bears: "Blue_1".
inline std::string tokenName(std::string_view colour) { return std::string(colour) + "_1"; }

// The seat of the main player's colour (0 when unset or no colour).
int mainSeat();
// Seats in play for the seat count and main colour of the shared state.
bool seatInPlay(int seat);
// The first seat in play in the order of play (0 when no seat is).
int firstSeatInPlay();
// "Bot" or "challange": every seat but the main one is the computer's.
bool isComputerMatch();

// The colour group a token belongs to (its parent's name), "" when it has none.
std::string groupOf(const engine::GameObject& token);

// The candidate mark: the token animator's "k".
int markOf(const engine::GameObject& token);
void setMark(engine::GameObject& token, int k);

}  // namespace game::ludo
