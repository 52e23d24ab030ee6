#pragma once
// Every key the game keeps in the preference store, in one place.
#include <string>
#include <string_view>

namespace game::keys {

inline constexpr std::string_view coin = "coin";
inline constexpr std::string_view played = "played";
inline constexpr std::string_view wins = "wins";
inline constexpr std::string_view loss = "loss";
inline constexpr std::string_view sound = "sound";
inline constexpr std::string_view music = "music";
inline constexpr std::string_view vibration = "vibration";
inline constexpr std::string_view LUDO = "LUDO";    // chosen board skin, 1-based
inline constexpr std::string_view DICE = "DICE";    // exactly 1: first dice set, else the second
inline constexpr std::string_view TOKEN = "TOKEN";  // chosen token skin, 1-based
inline constexpr std::string_view Dice = "Dice";
inline constexpr std::string_view Ludo = "Ludo";
inline constexpr std::string_view coin_Mode = "coin_Mode";
inline constexpr std::string_view FirstTime = "FirstTime";
inline constexpr std::string_view Is_Update = "Is_Update";
inline constexpr std::string_view rate = "rate";
inline constexpr std::string_view isLogin = "isLogin";
inline constexpr std::string_view LanguageSelection = "LanguageSelection";
inline constexpr std::string_view TotalTime = "TotalTime";
inline constexpr std::string_view UserIcon = "UserIcon";
inline constexpr std::string_view PlusIcon = "PlusIcon";
inline constexpr std::string_view Year = "Year";
inline constexpr std::string_view Month = "Month";
inline constexpr std::string_view Date = "Date";
inline constexpr std::string_view LastPlayedCode = "LastPlayedCode";
inline constexpr std::string_view userID = "userID";
inline constexpr std::string_view username = "username";
inline constexpr std::string_view icon = "icon";
inline constexpr std::string_view avtar = "avtar";
inline constexpr std::string_view saveData = "saveData";

// "Rank_1" .. "Rank_5": the fill of the play-time badges.
inline std::string Rank_(int n) { return "Rank_" + std::to_string(n); }
// A bought shop item: its kind ("LUDO", "DICE", "TOKEN") and number, e.g. "DICE2".
inline std::string shopItem(std::string_view kind, int number) {
  return std::string(kind) + std::to_string(number);
}

}  // namespace game::keys
