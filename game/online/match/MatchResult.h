#pragma once
// How an online match is decided and paid: the order in which seats bring
// their fourth token home, the winner line, the coins (+100 to the winner,
// -100 to the other, paid once whatever arrives twice), the quit penalty
// while the match is undecided, and the win of the player left alone when
// the other does not come back in time.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::online {

inline constexpr int kWinCoins = 100;
inline constexpr int kLossCoins = 100;
inline constexpr int kQuitPenaltyCoins = 100;
inline constexpr double kDefaultReturnGraceSeconds = 20.0;

/// "PLAYER " + the first finisher's token name in capitals + " WINS": "PLAYER GREEN_1 WINS".
std::string winnerLine(std::string_view firstFinisher);
/// Whether two token names are of one colour, with or without their "_1".
bool sameColour(std::string_view a, std::string_view b);

/// The seats that have finished, in order, by their token names.
class FinishingOrder {
 public:
  /// Records a finish; false (nothing changes) for a name already recorded or empty.
  bool add(std::string_view tokenName);
  const std::vector<std::string>& names() const { return m_names; }
  std::optional<std::string> first() const;
  /// Decided once all but one of `playerCount` players have finished; a count below two (never
  /// announced, or announced short) counts as two, as an online room always holds two.
  bool decides(int playerCount) const;

 private:
  std::vector<std::string> m_names;
};

enum class MatchOutcome { Undecided, Won, Lost, Quit };

/// The coins of one match, paid once.
class CoinLedger {
 public:
  /// The change to the wallet the result brings: +kWinCoins or -kLossCoins; 0 once settled.
  int settleResult(bool won);
  /// The change quitting brings: -kQuitPenaltyCoins while undecided, 0 once settled.
  int settleQuit();
  MatchOutcome outcome() const { return m_outcome; }
  bool decided() const { return m_outcome != MatchOutcome::Undecided; }

 private:
  MatchOutcome m_outcome = MatchOutcome::Undecided;
};

/// The other player gone from the room or the connection: the remaining one wins unless the other
/// is back within the grace period.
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
