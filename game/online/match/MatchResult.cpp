#include "game/online/match/MatchResult.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace game::online {

std::string winnerLine(std::string_view firstFinisher) {
  std::string upper(firstFinisher);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return "PLAYER " + upper + " WINS";
}

std::string winnerLineOf(std::string_view name, std::string_view tokenName) {
  if (name.empty()) return winnerLine(tokenName);
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper + " WINS";
}

std::string_view outcomeLine(bool won) { return won ? "You win!" : "You lose"; }

std::string endReasonLine(bool opponentRetired, bool byTimeouts, bool won) {
  if (!opponentRetired) return {};
  if (byTimeouts) return won ? "Your opponent ran out of time" : "You ran out of time";
  return won ? "Your opponent left the match" : "You left the match";
}

std::string coinChangeLine(int change) { return (change > 0 ? "+" : "") + std::to_string(change) + " coins"; }

std::string stakeLine() {
  return "WIN +" + std::to_string(kWinCoins) + "  /  LOSE -" + std::to_string(kLossCoins);
}

int CoinLedger::settleResult(bool won) {
  if (decided()) return 0;
  m_outcome = won ? MatchOutcome::Won : MatchOutcome::Lost;
  return won ? kWinCoins : -kLossCoins;
}

int CoinLedger::settleQuit() {
  if (decided()) return 0;
  m_outcome = MatchOutcome::Quit;
  return -kQuitPenaltyCoins;
}

bool CoinLedger::settleVoid() {
  if (decided()) return false;
  m_outcome = MatchOutcome::Cancelled;
  return true;
}

void OpponentAbsence::left(double now) {
  if (!m_since) m_since = now;
}

bool OpponentAbsence::graceOver(double now) const { return m_since && now - *m_since >= m_grace; }

int OpponentAbsence::secondsLeft(double now) const {
  if (!m_since || graceOver(now)) return 0;
  return static_cast<int>(std::ceil(m_grace - (now - *m_since)));
}

}  // namespace game::online
