#pragma once
// The identity the rooms service issues a device: a user id and a secret
// token, both drawn from the operating system's random source. Only the
// token's SHA-256 digest is ever kept, in memory or in Redis, and neither the
// token nor its digest is logged.

#include <optional>
#include <string>
#include <string_view>

namespace ludo::server {

struct IssuedIdentity {
  std::string userId;  // "u-" and 16 hex digits (64 random bits)
  std::string token;   // 32 hex digits (128 random bits)
};

/// A new identity; nothing (and a log line) when the operating system gives no randomness.
std::optional<IssuedIdentity> issueIdentity();
/// A new match id, "m-" and 16 hex digits; nothing when there is no randomness.
std::optional<std::string> newMatchId();
/// The SHA-256 digest of a token, as 64 hex digits; empty when it cannot be computed.
std::string tokenDigest(std::string_view token);
/// Compares two digests in a time that does not depend on where they differ.
bool sameDigest(std::string_view a, std::string_view b);

}  // namespace ludo::server
