/*
 * Puts both sets of static match values back to their header initialisers field by field, so a
 * field added to either struct needs its own line here, or its value leaks from one test match
 * into the next.
 */
#include "game/core/calculation.h"

namespace game {

void calculation::resetForTests() {
  SnakeAndLadder = isStamp = Restart = false;
  changeTarget = {};
  // reset() leaves the string unset, as at start; the plain strings start empty and get clear()
  // instead.
  moveDirection.reset();
  DicsAwakeText.reset();
  moveValue = Player = PlaycountForOnline = 0;
  ConnectedwithGoogle = false;
  movebleCoin.reset();
  totalPlayer = value = 0;
  mainPlyer_colour.reset();
  playerIcon.reset();
  Bot_colour.reset();
  ChallangeSprits.clear();
  GameMode.reset();
  OpponentPlayer_colour.reset();
  AppId.reset();
  BannerId.reset();
  RewardedId.reset();
  challengeCoin = 0;
  startBotGame = isInitWithFlurry = isPlaying = isWin = isEndGame = SLBot = false;
  playerSprits.clear();
  BotAdvanced = isRewardedget = false;
  currentRomcode = 0;
  UserID.reset();
  UserIDOther.reset();
  OppIconIndex = Price = 0;
}

void calculationON::resetForTests() {
  movebleCoin.reset();
  movebleCoinOther.reset();
  playIndex = moveValue = moveValueOther = totalPlayer = 0;
  isStamp = CompleteConnectedOnNetwork = isLogIn = false;
  changeTarget = {};
  value = 1;
  username.reset();
  PlayerColor.reset();
  Avtar.clear();
  room_code.reset();
  s_DicsAwakeText.reset();
  s_GameMode.reset();
}

}  // namespace game
