#pragma once
// How an online match is shown and paid once the server has decided it: the
// winner line and the places, the coins (every player puts its stake in the
// pot and the winner takes it: +100 x (players - 1) to the winner, -100 to each
// of the others, paid once whatever arrives twice), the quit penalty while the
// match is undecided, and the countdown while another player is away.
#include <optional>
#include <string>
#include <string_view>

namespace game::online {

/// What each player of a room by code puts at stake.
inline constexpr int kRoomStake = 100;
// A two-player room's result: the winner takes the other's stake.
inline constexpr int kWinCoins = kRoomStake;
inline constexpr int kLossCoins = kRoomStake;
inline constexpr int kQuitPenaltyCoins = kRoomStake;
inline constexpr double kDefaultReturnGraceSeconds = 20.0;

/// What one match puts at stake: every player's stake goes into the pot, and the winner takes it.
struct Stake {
  int perPlayer = kRoomStake;
  int players = 2;
  /// What the winner gains: the others' stakes.
  int winnings() const { return perPlayer * (players - 1); }
  /// The wallet's change for a result: the winnings, or the stake lost.
  int change(bool won) const { return won ? winnings() : -perPlayer; }
  bool operator==(const Stake&) const = default;
};

/// "PLAYER " + the winner's token name in capitals + " WINS": "PLAYER GREEN_1 WINS" (the offline
/// match's line, kept for a winner whose name is not known).
std::string winnerLine(std::string_view firstFinisher);
/// The result's headline: the winner's name in capitals + " WINS", or the token line without a name.
std::string winnerLineOf(std::string_view name, std::string_view tokenName);
/// What this side reads under it: "You win!" or "You lose".
std::string_view outcomeLine(bool won);
/// Why the match ended when it was not by play ("" when it was): the seat that left last was this
/// player's own (`mine`) or `who`'s ("Your opponent" in a match of two, a name otherwise).
std::string endReasonLine(bool retired, bool byTimeouts, bool mine, std::string_view who = "Your opponent");
/// The coins a result moves, as the result panel shows them: "+100 coins", "-100 coins".
std::string coinChangeLine(int change);
/// What an online match puts at stake, as the match shows it: "WIN +300  /  LOSE -100".
std::string stakeLine(const Stake& stake = {});
/// The stake as a room's panels show it before the match: "100 COINS EACH  /  WINNER +300".
std::string stakePerPlayerLine(const Stake& stake);
/// "1st", "2nd", "3rd", "4th".
std::string ordinal(int place);
/// One line of the result's places: "1st  ANN".
std::string placeLine(int place, std::string_view name);

enum class MatchOutcome { Undecided, Won, Lost, Quit, Cancelled };

/// The coins of one match, paid once.
class CoinLedger {
 public:
  explicit CoinLedger(Stake stake = {}) : m_stake(stake) {}
  /// The change to the wallet the result brings: the winnings or the stake lost; 0 once settled.
  int settleResult(bool won);
  /// The change quitting brings: the stake lost while undecided, 0 once settled.
  int settleQuit();
  /// The server ended the match without a result: nothing changes hands. False once settled.
  bool settleVoid();
  MatchOutcome outcome() const { return m_outcome; }
  bool decided() const { return m_outcome != MatchOutcome::Undecided; }
  const Stake& stake() const { return m_stake; }

 private:
  Stake m_stake;
  MatchOutcome m_outcome = MatchOutcome::Undecided;
};

/// A player gone from the room or the connection: the server plays its turns by the clock and
/// takes its seat out of the match unless it is back within the grace period; this counts the
/// seconds down.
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
