#pragma once
// Every key the game keeps in the preference store, in one place.
#include <string>
#include <string_view>

namespace game::keys {

inline constexpr std::string_view coins = "coin";
inline constexpr std::string_view played = "played";
inline constexpr std::string_view wins = "wins";
inline constexpr std::string_view losses = "loss";
inline constexpr std::string_view sound = "sound";
inline constexpr std::string_view music = "music";
inline constexpr std::string_view vibration = "vibration";
inline constexpr std::string_view boardSkin = "LUDO";   // chosen board skin, 1-based
inline constexpr std::string_view diceSkin = "DICE";    // exactly 1: first dice set, else the second
inline constexpr std::string_view tokenSkin = "TOKEN";  // chosen token skin, 1-based
inline constexpr std::string_view diceTag = "Dice";
inline constexpr std::string_view boardTag = "Ludo";
inline constexpr std::string_view tokenTag = "coin_Mode";
inline constexpr std::string_view firstStart = "FirstTime";
inline constexpr std::string_view updateBonusGiven = "Is_Update";
inline constexpr std::string_view rating = "rate";
inline constexpr std::string_view loggedIn = "isLogin";
inline constexpr std::string_view languageChosen = "LanguageSelection";
inline constexpr std::string_view playSeconds = "TotalTime";
inline constexpr std::string_view userIcon = "UserIcon";
inline constexpr std::string_view lives = "PlusIcon";
inline constexpr std::string_view spinYear = "Year";
inline constexpr std::string_view spinMonth = "Month";
inline constexpr std::string_view spinDay = "Date";
inline constexpr std::string_view lastRoomCode = "LastPlayedCode";
inline constexpr std::string_view userName = "userID";
inline constexpr std::string_view onlineUserName = "username";
inline constexpr std::string_view chosenIcon = "icon";
inline constexpr std::string_view avatar = "avtar";
inline constexpr std::string_view saveData = "saveData";
// This device at the game server: the user id the server issued and its secret token.
inline constexpr std::string_view serverUserId = "ServerUserId";
inline constexpr std::string_view serverToken = "ServerToken";
// The online match under way, kept from its start until its coins are settled (so a game
// killed mid-match settles it, or goes back into it, at its next connection).
inline constexpr std::string_view pendingMatchId = "PendingMatchId";
inline constexpr std::string_view pendingMatchRoom = "PendingMatchRoom";
inline constexpr std::string_view pendingMatchSeat = "PendingMatchSeat";
// What it puts at stake: each player's stake and the players (the pot is the winner's).
inline constexpr std::string_view pendingMatchStake = "PendingMatchStake";
inline constexpr std::string_view pendingMatchPlayers = "PendingMatchPlayers";

// "Rank_1" .. "Rank_5": the fill of the play-time badges.
inline std::string rankFill(int n) { return "Rank_" + std::to_string(n); }
// A bought shop item: its kind ("LUDO", "DICE", "TOKEN") and number, e.g. "DICE2".
inline std::string shopItem(std::string_view kind, int number) {
  return std::string(kind) + std::to_string(number);
}

}  // namespace game::keys
