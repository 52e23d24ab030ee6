/*
 * Converts between order of entering, seat number, colour, token name and screen place with fixed
 * tables and arithmetic, keeping no state between calls. Seats count from 1 while the tables count
 * from 0, so the table lookups check the range first and then subtract one; outside it they give 0
 * or an empty string.
 */
#include "game/online/match/OnlineSeats.h"

#include <algorithm>
#include <array>

namespace game::online {

namespace {
constexpr std::array<std::string_view, 4> kColours = {"Blue", "Yellow", "Green", "Red"};
constexpr std::string_view kTokenSuffix = "_1";
constexpr std::string_view kDicePlaceSuffix = "Dice";
}  // namespace

int seatForEntry(int entryOrder) {
  // two players sit opposite each other, as they always have online
  constexpr std::array<int, 4> kByEntering = {kCreatorSeat, kJoinerSeat, 2, 4};
  return entryOrder >= 1 && entryOrder <= 4 ? kByEntering[entryOrder - 1] : 0;
}

std::vector<int> seatsOfRoom(int players) {
  std::vector<int> seats;
  for (int n = 1; n <= players && n <= 4; ++n) seats.push_back(seatForEntry(n));
  std::sort(seats.begin(), seats.end());
  return seats;
}

bool isOnlineSeat(int seat) { return seat >= 1 && seat <= 4; }

std::string_view colourOfSeat(int seat) { return seat >= 1 && seat <= 4 ? kColours[seat - 1] : ""; }

std::string tokenNameOfSeat(int seat) {
  const std::string_view colour = colourOfSeat(seat);
  return colour.empty() ? std::string() : std::string(colour) + std::string(kTokenSuffix);
}

// Compares with the four built names, none of them empty, so an empty token name gives 0.
int seatOfTokenName(std::string_view tokenName) {
  for (int seat = 1; seat <= 4; ++seat)
    if (tokenName == tokenNameOfSeat(seat)) return seat;
  return 0;
}

std::string dicePlaceName(std::string_view tokenName) {
  return std::string(tokenName) + std::string(kDicePlaceSuffix);
}

float viewAngleOfSeat(int seat) {
  switch (seat) {
    case 1: return 90.0f;
    case 3: return 270.0f;
    case 4: return 180.0f;
    default: return 0.0f;
  }
}

// The 4 is added because % keeps the sign of a negative dividend: for own seat 3 and seat 1, -1 %
// 4 is -1, which becomes 3, the opposite place.
int screenPlaceOfSeat(int ownSeat, int seat) { return ((seat - ownSeat + 1) % 4 + 4) % 4; }

ShownUserIds shownUserIds(int ownSeat, const ::ludo::wire::Value* firstUserId,
                          const ::ludo::wire::Value* secondUserId) {
  const std::string first = firstUserId ? firstUserId->asString() : std::string();
  const std::string second = secondUserId ? secondUserId->asString() : std::string();
  if (ownSeat == kCreatorSeat) return {first, second};
  return {second, first};
}

}  // namespace game::online
