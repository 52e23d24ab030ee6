#pragma once
// What the player reads about rooms and the connection: the menu's message
// line and the notices over the board. Data: tests and the docs quote them.
#include <string>
#include <string_view>

namespace game::online::text {

inline constexpr std::string_view kEmptyCode = "Type your friend's room code";
inline constexpr std::string_view kBadCode = "A room code is four digits";
inline constexpr std::string_view kNotConnected = "Not connected: press ONLINE again";
inline constexpr std::string_view kFriendLeftRoom = "Your friend left the room";
inline constexpr std::string_view kNeedTwoPlayers = "Wait for your friend to join";
inline constexpr std::string_view kConnectionLost = "Connection to the game server lost";
inline constexpr std::string_view kOpponentForfeited = "Opponent left: you win";
inline constexpr std::string_view kBackInMatch = "Back in the match";
inline constexpr std::string_view kOpponentBack = "Opponent is back";
inline constexpr std::string_view kNoPlayersYet = "No players found yet";
// The server ended the match without a result (it shut down, or lost the room): nobody pays.
inline constexpr std::string_view kMatchCancelled = "The match was cancelled; your stake is back";
// The grace ran out without the server answering: the match waits for what the server says.
inline constexpr std::string_view kMatchUnsettled =
    "Connection to the game server lost: the match is settled when it answers again";
inline constexpr std::string_view kBackToMatch = "Back to your match...";

inline std::string noSuchRoom(std::string_view code) { return "No room with the code " + std::string(code); }
inline std::string roomFull(std::string_view code) { return "Room " + std::string(code) + " is full"; }
inline std::string roomClosed(std::string_view code) {
  return "Room " + std::string(code) + " is closed: its match has started";
}
inline std::string cannotEnter(std::string_view code, std::string_view why) {
  return "Cannot enter room " + std::string(code) + ": " + std::string(why);
}
inline std::string unreachable(std::string_view where) {
  return "Cannot reach the game server at " + std::string(where);
}
inline std::string refused(std::string_view why) { return "The game server refused us: " + std::string(why); }
inline std::string reconnecting(int seconds) {
  return "Connection lost, reconnecting... " + std::to_string(seconds) + " s";
}
inline std::string endedWhileAway(bool won) {
  return std::string("Your match ended while you were away: ") + (won ? "you win" : "you lose");
}
inline std::string opponentAway(int seconds) {
  return "Opponent left: waiting " + std::to_string(seconds) + " s";
}
// A room of three or four names who left, came back or is gone for good.
inline std::string playerLeftRoom(std::string_view name) { return std::string(name) + " left the room"; }
inline std::string playerAway(std::string_view name, int seconds) {
  return std::string(name) + " left: waiting " + std::to_string(seconds) + " s";
}
inline std::string playerBack(std::string_view name) { return std::string(name) + " is back"; }
inline std::string playerLeftMatch(std::string_view name) { return std::string(name) + " left the match"; }
/// "0:07": a wait or a clock in minutes and seconds.
inline std::string clockText(int seconds) {
  const int s = seconds < 0 ? 0 : seconds;
  return std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
}
inline std::string lookingForPlayers(int seconds) { return "Looking for players... " + clockText(seconds); }
/// Who else a room still waits for before its creator may start.
inline std::string waitForMorePlayers(int missing) {
  return missing == 1 ? "Wait for one more player to join"
                      : "Wait for " + std::to_string(missing) + " more players to join";
}
inline std::string startWithThreeIn(int seconds) {
  return "Three are in: START with three in " + clockText(seconds) + ", or wait for a fourth";
}

}  // namespace game::online::text
