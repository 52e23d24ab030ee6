/*
 * Keeps the server credential and the match under way in PlayerPrefs, and pays results into the
 * wallet. recordMatch writes the five pending keys, pendingMatch reads them back and settle
 * deletes them, so a key added to one must be added to the others. Each method that writes does so
 * inside one PlayerPrefs transaction.
 */
#include "game/online/SessionRecords.h"

#include <algorithm>

#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/economy/Wallet.h"

namespace game::online {

Credential StoredRecords::credential() const {
  return {PlayerPrefs::getString(keys::serverUserId), PlayerPrefs::getString(keys::serverToken)};
}

void StoredRecords::keepCredential(const Credential& credential) {
  PlayerPrefs::transaction([&] {
    PlayerPrefs::setString(keys::serverUserId, credential.userId);
    PlayerPrefs::setString(keys::serverToken, credential.token);
  });
}

std::optional<PendingMatch> StoredRecords::pendingMatch() const {
  // The id key alone decides whether a match is pending.
  if (!PlayerPrefs::hasKey(keys::pendingMatchId)) return std::nullopt;
  // a match recorded without its stake (an earlier version) was a room of two at the room stake
  Stake stake;
  // The clamp keeps the player count within 2 to 4: a stored 0 becomes 2 and a stored 7 becomes 4.
  if (PlayerPrefs::getInt(keys::pendingMatchStake) > 0)
    stake = Stake{PlayerPrefs::getInt(keys::pendingMatchStake),
                  std::clamp(PlayerPrefs::getInt(keys::pendingMatchPlayers), 2, 4)};
  return PendingMatch{PlayerPrefs::getString(keys::pendingMatchId),
                      PlayerPrefs::getString(keys::pendingMatchRoom),
                      PlayerPrefs::getInt(keys::pendingMatchSeat), stake};
}

void StoredRecords::recordMatch(const PendingMatch& match) {
  PlayerPrefs::transaction([&] {
    PlayerPrefs::setString(keys::pendingMatchId, match.matchId);
    PlayerPrefs::setString(keys::pendingMatchRoom, match.room);
    PlayerPrefs::setInt(keys::pendingMatchSeat, match.seat);
    PlayerPrefs::setInt(keys::pendingMatchStake, match.stake.perPlayer);
    PlayerPrefs::setInt(keys::pendingMatchPlayers, match.stake.players);
  });
}

void StoredRecords::settle(int coins) {
  PlayerPrefs::transaction([&] {
    // With 0 coins the wallet is left alone, but the pending keys are still deleted.
    if (coins != 0) wallet::add(coins);
    for (std::string_view key : {keys::pendingMatchId, keys::pendingMatchRoom, keys::pendingMatchSeat,
                                 keys::pendingMatchStake, keys::pendingMatchPlayers})
      PlayerPrefs::deleteKey(key);
  });
}

}  // namespace game::online
