/*
 * Words the result, stake and placing lines of a match, settles its coins once, and times an
 * opponent's absence. CoinLedger lets the first settle call fix the outcome and returns the coin
 * change for the caller to apply. OpponentAbsence reads no clock, so its callers must pass times
 * in seconds from one and the same clock.
 */
#include "game/online/match/MatchResult.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace game::online {

namespace {
std::string upperCase(std::string_view text) {
  std::string upper(text);
  // The unsigned char parameter matters: std::toupper is undefined for negative values, which
  // bytes above 127 can be where char is signed.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}
}  // namespace

std::string winnerLine(std::string_view firstFinisher) {
  return "PLAYER " + upperCase(firstFinisher) + " WINS";
}

std::string winnerLineOf(std::string_view name, std::string_view tokenName) {
  // A player without a name is called by the token, so "red" gives "PLAYER RED WINS".
  if (name.empty()) return winnerLine(tokenName);
  return upperCase(name) + " WINS";
}

std::string_view outcomeLine(bool won) { return won ? "You win!" : "You lose"; }

std::string endReasonLine(bool retired, bool byTimeouts, bool mine, std::string_view who) {
  if (!retired) return {};
  if (mine) return byTimeouts ? "You ran out of time" : "You left the match";
  return std::string(who) + (byTimeouts ? " ran out of time" : " left the match");
}

// A loss brings its own minus sign from to_string: 50 gives "+50 coins", -50 gives "-50 coins" and
// 0 gives "0 coins".
std::string coinChangeLine(int change) { return (change > 0 ? "+" : "") + std::to_string(change) + " coins"; }

std::string stakeLine(const Stake& stake) {
  return "WIN +" + std::to_string(stake.winnings()) + "  /  LOSE -" + std::to_string(stake.perPlayer);
}

std::string stakePerPlayerLine(const Stake& stake) {
  return std::to_string(stake.perPlayer) + " COINS EACH  /  WINNER +" + std::to_string(stake.winnings());
}

std::string ordinal(int place) {
  switch (place) {
    case 1: return "1st";
    case 2: return "2nd";
    case 3: return "3rd";
    default: return std::to_string(place) + "th";
  }
}

std::string placeLine(int place, std::string_view name) { return ordinal(place) + "  " + upperCase(name); }

int CoinLedger::settleResult(bool won) {
  // Once decided, a later result moves no coins and leaves the outcome as it was.
  if (decided()) return 0;
  m_outcome = won ? MatchOutcome::Won : MatchOutcome::Lost;
  return m_stake.change(won);
}

int CoinLedger::settleQuit() {
  if (decided()) return 0;
  m_outcome = MatchOutcome::Quit;
  return -m_stake.perPlayer;
}

bool CoinLedger::settleVoid() {
  if (decided()) return false;
  m_outcome = MatchOutcome::Cancelled;
  return true;
}

void OpponentAbsence::left(double now) {
  // Repeated reports keep the first time, so they cannot extend the grace.
  if (!m_since) m_since = now;
}

bool OpponentAbsence::graceOver(double now) const { return m_since && now - *m_since >= m_grace; }

int OpponentAbsence::secondsLeft(double now) const {
  if (!m_since || graceOver(now)) return 0;
  // Rounded up so the countdown reads at least 1 until the grace is over: 10 seconds of grace with
  // 9.5 gone gives 1.
  return static_cast<int>(std::ceil(m_grace - (now - *m_since)));
}

}  // namespace game::online
