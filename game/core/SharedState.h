#pragma once
// Process-wide values that carry the menu's choices into a match and let the
// behaviours of one match share the move in progress. They live from process
// start to end and survive scene loads; nothing here is stored.
//
// Each field says who writes it and who reads it. Modes and colours are
// enums inside the game; the exact data texts ("Local", "challange", "Blue"...)
// are met only at the edges (console, stored values, room properties), through
// the parse and name functions below.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

using OptString = std::optional<std::string>;

/// What kind of match the menu chose. None until a mode panel opens.
enum class GameMode { None, Local, Bot, Challenge, Online };

/// A seat's colour; its number is the seat (1 Blue, 2 Yellow, 3 Green, 4 Red).
enum class Colour { None = 0, Blue = 1, Yellow = 2, Green = 3, Red = 4 };

/// "Local", "Bot", "challange" (so spelled) or "Online"; "" for None.
std::string_view modeName(GameMode mode);
/// The mode named by its data text; None for any other text.
GameMode parseGameMode(std::string_view text);
/// "Blue", "Yellow", "Green" or "Red"; "" for None.
std::string_view colourName(Colour colour);
/// The colour of that exact name; None for any other text.
Colour parseColour(std::string_view text);
/// The seat number of a colour (0 for None), and back (None outside 1..4).
inline int seatOf(Colour colour) { return static_cast<int>(colour); }
inline Colour colourOfSeatNumber(int seat) {
  return seat >= 1 && seat <= 4 ? static_cast<Colour>(seat) : Colour::None;
}

/// The menu's choices, read by the match scene when it starts.
struct MatchConfig {
  // Written: mode panels (Local, Bot), the challenge panel (Challenge), the online menu.
  // Read: match set-up, turn controller, computer seats, result panel, opponent icon, menu back key.
  static inline GameMode mode = GameMode::None;
  // Seats in the match, 2 to 4. Written: menu start (2), mode panels, seat-count buttons,
  // challenge panel (2). Read: match set-up, turn passing, captures, match end.
  static inline int seatCount = 0;
  // The colour of the person holding the phone. Written: menu start (Blue), local panel (Red),
  // colour buttons. Read: match set-up, turns, captures, computer seats, match end.
  static inline Colour mainColour = Colour::None;
  // Coins at stake in a Bot or Challenge match. Written: mode panels (100), stake buttons,
  // challenge panel. Read: match end.
  static inline int stake = 0;
  // The computer chooses its moves by priorities, not at random. Written: computer panel's
  // switch, challenge panel. Read: the computer's choice.
  static inline bool smartComputer = false;
  // Snake and Ladder is played against the computer. Written: the Snake-and-Ladder buttons.
  // Read: Snake-and-Ladder turns and lives.
  static inline bool snakeLadderComputer = false;
  // The stake-match opponent's picture, as an index into the icon list and as its sprite.
  // Written: challenge panel. Read: the opponent icon of the match (the sprite only by tests).
  static inline int opponentIcon = 0;
  static inline std::string opponentSprite;
  // The room code offered for a new online room, 1111..9998. Written: menu start.
  // Read: online rooms, the share text.
  static inline int offeredRoomCode = 0;

  static void resetForTests();
};

/// The offline match in progress as the board shows it: whose turn, the roll, the move under
/// way. The match controller's rules match decides them; these mirror what is on screen.
struct MatchProgress {
  // The seat whose turn the board shows (1..4): the match's turn holder, once the last roll or
  // move has played out; 0 before seating and once the match is over. Written: mode panels (0),
  // match set-up (the main seat), turn passing. Read: dice, turns, safe squares, the computer.
  static inline int seat = 0;
  // The last offline roll, 1..6. Written: dice. Read: turn controller.
  static inline int roll = 0;
  // Steps still to walk; 0 when no move is under way. Written: match set-up (0), turn
  // controller, the walk. Read: turns, the walk, captures, the computer.
  static inline int stepsLeft = 0;
  // The roll that started the last move (or was wasted); unset before the first one.
  // Written: turn controller, a token leaving its yard. Read: dice (to give it 1 when unset).
  static inline std::optional<int> lastMoveRoll;
  // The token walking step by step now. Written and read by the walk.
  static inline engine::Ref<engine::GameObject> walkingToken;
  // In Bot and Challenge matches: the computer's colour on the opponent banner.
  // Written: match set-up. Read: the banner. Carries over until the next set-up.
  static inline Colour computerColour = Colour::None;
  // The match was decided in the main player's favour. Written: match set-up (false), match
  // end. Read: match end (the payout).
  static inline bool mainPlayerWon = false;
  // Shows the result panel when the match scene starts. Nothing sets it but tests;
  // the result panel's starter clears it.
  static inline bool showResultOnStart = false;

  static void resetForTests();
};

/// Who plays on this phone.
struct Identity {
  // The user id of the player on this phone. Written: profile log-in, online set-up.
  // Read: chat.
  static inline OptString userId;
  // In an online match: the other player's user id. Written and read by the online set-up.
  static inline OptString otherUserId;
  // The online user name a label shows; nothing sets it yet, so the label stays empty.
  static inline OptString onlineName;
  // The avatar picture chosen in the profile. Written: avatar chooser. Read: tests only.
  static inline std::string avatarSprite;

  static void resetForTests();
};

/// What happened in this run of the program.
struct Session {
  // The start screens have been passed: a match has started or a log-in completed.
  // Written: match set-up, profile log-in, the log-in button (false). Read: menu start.
  static inline bool startScreensPassed = false;
  // Online play was requested or a sign-in completed. Written: online button, profile,
  // log-in. Read: tests only.
  static inline bool onlineRequested = false;
  // A reward has been claimed. Written: menu's reward button. Read: tests only.
  static inline bool rewardClaimed = false;
  // An offline match has started since the advert last showed. Written: match set-up (true),
  // the advert (false when it shows). Read: menu start, which shows the advert once.
  static inline bool advertDue = false;

  static void resetForTests();
};

/// This phone's seat and moves in an online match.
struct OnlineMatch {
  // This phone's seat in the room by order of entering: Blue, Green, Yellow, Red.
  // Written: rooms. Read: online set-up, dice, walk, ranking.
  static inline Colour seat = Colour::None;
  // The name this phone's tokens bear: "Blue_1", "Green_1", "Yellow_1" or "Red_1". Written: online set-up.
  // Read: online set-up, dice, walk, ranking.
  static inline OptString tokenName;
  // Steps still to walk for this phone's token, and for the other player's token being replayed.
  static inline int stepsLeft = 0;
  static inline int otherStepsLeft = 0;
  // This phone's walking token, and the other player's being replayed. Written and read by the walk.
  static inline engine::Ref<engine::GameObject> walkingToken;
  static inline engine::Ref<engine::GameObject> otherWalkingToken;
  // Players in the room, 0 until the room has announced it. Written and read by online turns.
  static inline int playerCount = 0;
  // The last online roll, 1..6; 1 at start, unlike the offline roll.
  static inline int roll = 1;

  static void resetForTests();
};

/// Every holder back to its values at process start (tests run many matches in one process).
void resetSharedStateForTests();

}  // namespace game
