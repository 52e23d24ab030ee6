#pragma once
// Process-wide values that carry the menu's choices into a match and let
// the behaviours of one match share the move in progress. They live from
// process start to end and survive scene loads; nothing here is stored.
//
// A string may be unset, which is not the same as empty: an unset string
// compares unequal to every literal.
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

using OptString = std::optional<std::string>;

struct calculation {
  static inline bool SnakeAndLadder = false;
  static inline bool isStamp = false;
  static inline bool Restart = false;
  static inline engine::Vec3 changeTarget{};
  static inline OptString moveDirection;
  static inline OptString DicsAwakeText;  // the roll that started the last move, as text
  static inline int moveValue = 0;        // steps still to walk; 0: no move under way
  static inline int Player = 0;           // the seat whose turn it is, 0 before seating
  static inline int PlaycountForOnline = 0;
  static inline bool ConnectedwithGoogle = false;
  static inline engine::Ref<engine::GameObject> movebleCoin;  // the token walking now
  static inline int totalPlayer = 0;                          // seats in the match: 2, 3 or 4
  static inline int value = 0;                                // the last offline roll
  static inline OptString mainPlyer_colour;                   // the colour of the person holding the phone
  static inline OptString playerIcon;
  static inline OptString Bot_colour;         // the computer's colour on the opponent banner
  static inline std::string ChallangeSprits;  // sprite name; nobody reads it
  static inline OptString GameMode;           // "Local", "Bot", "challange" or "Online"
  static inline OptString OpponentPlayer_colour;
  static inline OptString AppId;
  static inline OptString BannerId;
  static inline OptString RewardedId;
  static inline int challengeCoin = 0;
  static inline bool startBotGame = false;
  static inline bool isInitWithFlurry = false;
  static inline bool isPlaying = false;  // the start screens have been passed in this run
  static inline bool isWin = false;
  static inline bool isEndGame = false;  // decided in the main player's favour
  static inline bool SLBot = false;      // Snake and Ladder against the computer
  static inline std::string playerSprits;
  static inline bool BotAdvanced = false;  // the computer chooses by priorities
  static inline bool isRewardedget = false;
  static inline int currentRomcode = 0;  // the room code offered for a new online room
  static inline OptString UserID;
  static inline OptString UserIDOther;
  static inline int OppIconIndex = 0;
  static inline int Price = 0;  // the stake of a computer match

  static bool isConnectedwithGoogle() { return ConnectedwithGoogle; }
  // Back to the values at process start (tests run many matches in one process).
  static void resetForTests();
};

struct calculationON {
  static inline engine::Ref<engine::GameObject> movebleCoin;
  static inline engine::Ref<engine::GameObject> movebleCoinOther;
  static inline int playIndex = 0;  // this phone's seat: 1 (Blue) or 3 (Green)
  static inline int moveValue = 0;
  static inline int moveValueOther = 0;
  static inline int totalPlayer = 0;
  static inline bool isStamp = false;
  static inline bool CompleteConnectedOnNetwork = false;
  static inline bool isLogIn = false;
  static inline engine::Vec3 changeTarget{};
  static inline int value = 1;  // 1 at start, unlike the offline roll
  static inline OptString username;
  static inline OptString PlayerColor;  // "Blue_1" or "Green_1"
  static inline std::string Avtar;

  static const OptString& DicsAwakeText() { return s_DicsAwakeText; }
  static void DicsAwakeText(OptString v) { s_DicsAwakeText = std::move(v); }
  static const OptString& GameMode() { return s_GameMode; }
  static void GameMode(OptString v) { s_GameMode = std::move(v); }
  static inline OptString room_code;

  static void resetForTests();

 private:
  static inline OptString s_DicsAwakeText;
  static inline OptString s_GameMode;
};

}  // namespace game
