#pragma once
// What the online session keeps across runs of the game: this device's
// identity at the server (issued at its first connection, presented in every
// later Hello), and the match under way from its start until its coins are
// settled. Settling pays and forgets the match in one write, so a match is
// paid once even across a kill: a game killed mid-match still holds it at its
// next start, and goes back into it or settles it from what the server says.
#include <optional>
#include <string>
#include <vector>

#include "game/online/match/MatchResult.h"

namespace game::online {

struct Credential {
  std::string userId;
  std::string token;
  bool empty() const { return userId.empty() || token.empty(); }
};

struct PendingMatch {
  std::string matchId;  // the room's "MatchId"
  std::string room;
  int seat = 0;
  Stake stake;  // what it puts at stake, paid by its result
};

class SessionRecords {
 public:
  virtual ~SessionRecords() = default;
  virtual Credential credential() const = 0;
  virtual void keepCredential(const Credential& credential) = 0;
  virtual std::optional<PendingMatch> pendingMatch() const = 0;
  virtual void recordMatch(const PendingMatch& match) = 0;
  /// Pays `coins` (may be 0 or negative) and forgets the pending match, as one write.
  virtual void settle(int coins) = 0;
};

/// The game's: the preference store and the wallet.
class StoredRecords final : public SessionRecords {
 public:
  Credential credential() const override;
  void keepCredential(const Credential& credential) override;
  std::optional<PendingMatch> pendingMatch() const override;
  void recordMatch(const PendingMatch& match) override;
  void settle(int coins) override;
};

/// Tests': in memory, the payments listed (one process may play several devices).
class MemoryRecords final : public SessionRecords {
 public:
  Credential credential() const override { return m_credential; }
  void keepCredential(const Credential& credential) override { m_credential = credential; }
  std::optional<PendingMatch> pendingMatch() const override { return m_pending; }
  void recordMatch(const PendingMatch& match) override { m_pending = match; }
  void settle(int coins) override {
    if (coins != 0) payments.push_back(coins);
    m_pending.reset();
  }
  std::vector<int> payments;

 private:
  Credential m_credential;
  std::optional<PendingMatch> m_pending;
};

}  // namespace game::online
