/*
 * Settles the end of a match: finishing order, coin changes and the wait for an absent opponent. A
 * repeated finish, settlement or departure report changes nothing, because the first one is kept.
 * Time is passed in by the caller; no clock is read here.
 */
#include "game/online/match/MatchResult.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace game::online {

std::string winnerLine(std::string_view firstFinisher) {
  std::string upper(firstFinisher);
  // The unsigned char matters: toupper is undefined for negative char values other than EOF.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return "PLAYER " + upper + " WINS";
}

namespace {
// Strips the whole trailing run of '_' and '1', so "Green_1" and "Green" both become "Green".
std::string_view withoutSuffix(std::string_view name) {
  while (!name.empty() && (name.back() == '_' || name.back() == '1')) name.remove_suffix(1);
  return name;
}
}  // namespace

bool sameColour(std::string_view a, std::string_view b) {
  return !a.empty() && !b.empty() && withoutSuffix(a) == withoutSuffix(b);
}

bool FinishingOrder::add(std::string_view tokenName) {
  if (tokenName.empty() || std::find(m_names.begin(), m_names.end(), tokenName) != m_names.end())
    return false;
  m_names.emplace_back(tokenName);
  return true;
}

std::optional<std::string> FinishingOrder::first() const {
  if (m_names.empty()) return std::nullopt;
  return m_names.front();
}

bool FinishingOrder::decides(int playerCount) const {
  // With 4 players three finishes decide; a count of 0 becomes 2, so one is enough.
  const int players = std::max(playerCount, 2);
  return !m_names.empty() && static_cast<int>(m_names.size()) + 1 >= players;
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
  // Left at 100 with 20 seconds of grace: at 112.5 there are 7.5 left, given as 8.
  return static_cast<int>(std::ceil(m_grace - (now - *m_since)));
}

}  // namespace game::online
