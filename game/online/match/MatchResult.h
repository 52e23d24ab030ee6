#pragma once
// How an online match is shown and paid once the server has decided it: the
// winner line, the coins (+100 to the winner, -100 to the other, paid once
// whatever arrives twice), the quit penalty while the match is undecided, and
// the countdown while the other player is away.
#include <optional>
#include <string>
#include <string_view>

namespace game::online {

inline constexpr int kWinCoins = 100;
inline constexpr int kLossCoins = 100;
inline constexpr int kQuitPenaltyCoins = 100;
inline constexpr double kDefaultReturnGraceSeconds = 20.0;

/// "PLAYER " + the winner's token name in capitals + " WINS": "PLAYER GREEN_1 WINS" (the offline
/// match's line, kept for a winner whose name is not known).
std::string winnerLine(std::string_view firstFinisher);
/// The result's headline: the winner's name in capitals + " WINS", or the token line without a name.
std::string winnerLineOf(std::string_view name, std::string_view tokenName);
/// What this side reads under it: "You win!" or "You lose".
std::string_view outcomeLine(bool won);
/// Why the match ended when it was not by play: "" when it was.
std::string endReasonLine(bool opponentRetired, bool byTimeouts, bool won);
/// The coins a result moves, as the result panel shows them: "+100 coins", "-100 coins".
std::string coinChangeLine(int change);
/// What an online match puts at stake, as the room panels and the match show it.
std::string stakeLine();

enum class MatchOutcome { Undecided, Won, Lost, Quit, Cancelled };

/// The coins of one match, paid once.
class CoinLedger {
 public:
  /// The change to the wallet the result brings: +kWinCoins or -kLossCoins; 0 once settled.
  int settleResult(bool won);
  /// The change quitting brings: -kQuitPenaltyCoins while undecided, 0 once settled.
  int settleQuit();
  /// The server ended the match without a result: nothing changes hands. False once settled.
  bool settleVoid();
  MatchOutcome outcome() const { return m_outcome; }
  bool decided() const { return m_outcome != MatchOutcome::Undecided; }

 private:
  MatchOutcome m_outcome = MatchOutcome::Undecided;
};

/// The other player gone from the room or the connection: the server gives the match to the one
/// left unless the other is back within the grace period; this counts the seconds down.
class OpponentAbsence {
 public:
  explicit OpponentAbsence(double graceSeconds = kDefaultReturnGraceSeconds) : m_grace(graceSeconds) {}
  /// The other player left at `now` (seconds of game time); a second report keeps the first time.
  void left(double now);
  void returned() { m_since.reset(); }
  bool away() const { return m_since.has_value(); }
  /// Whether the other has been away for the whole grace period at `now`.
  bool graceOver(double now) const;
  /// Whole seconds still to wait, rounded up; 0 when not away or over.
  int secondsLeft(double now) const;

 private:
  double m_grace;
  std::optional<double> m_since;
};

}  // namespace game::online
