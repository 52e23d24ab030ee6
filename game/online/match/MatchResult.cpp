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

void OpponentAbsence::left(double now) {
  if (!m_since) m_since = now;
}

bool OpponentAbsence::graceOver(double now) const { return m_since && now - *m_since >= m_grace; }

int OpponentAbsence::secondsLeft(double now) const {
  if (!m_since || graceOver(now)) return 0;
  return static_cast<int>(std::ceil(m_grace - (now - *m_since)));
}

}  // namespace game::online
