#pragma once
// Where the server keeps what it knows of each user: the digest of the token
// issued with the user id, and how the user's last refereed matches ended.
// In memory for one process (MemoryUserStore); in Redis for the nodes of a
// cluster (ClusterUserStore), so every node checks the same credential and
// tells a player coming back through any node how its match ended.
//
// Any service thread may call; every answer is posted to the `answerOn` loop
// it names, never given before the call returns.

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "ludo/wire/Messages.hpp"

namespace ludo::server {

class UserStore {
 public:
  enum class Check {
    Valid,
    Wrong,        // an unknown user id, or a token that is not its own
    Unavailable,  // a shared store cannot be reached
  };
  using Issued = std::function<void(bool kept)>;  // false: a shared store cannot be reached
  using Checked = std::function<void(Check)>;
  struct Lookup {
    bool reached = true;  // false: a shared store cannot be reached, so nothing is known either way
    std::optional<wire::rooms::MatchRecord> record;
  };
  using Found = std::function<void(Lookup)>;

  virtual ~UserStore() = default;

  /// Keeps a new user id with its token's digest.
  virtual void issue(boost::asio::io_context& answerOn, const std::string& userId, const std::string& digest,
                     Issued done) = 0;
  /// Whether `digest` is the digest kept for `userId`.
  virtual void check(boost::asio::io_context& answerOn, const std::string& userId, const std::string& digest,
                     Checked done) = 0;
  /// Keeps how a match ended for `userId` (its last few are kept, each for a while).
  virtual void record(const std::string& userId, const wire::rooms::MatchRecord& record) = 0;
  /// How `userId`'s match `matchId` ended, if it is kept.
  virtual void outcome(boost::asio::io_context& answerOn, const std::string& userId,
                       const std::string& matchId, Found done) = 0;
};

/// How many of a user's matches are kept.
inline constexpr std::size_t kMatchRecordsKept = 8;

}  // namespace ludo::server
