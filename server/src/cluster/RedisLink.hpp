#pragma once
// One blocking connection to Redis, used from one thread at a time: it
// connects on first use, gives up on a call after a short time limit, and
// after a failure waits a little before connecting again, so that a dead
// Redis costs a caller one quick refusal rather than a stall.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace ludo::server {

struct RedisEndpoint {
  std::string host;
  std::uint16_t port = 6379;
  std::string password;  // sent with AUTH when not empty; never logged
};

struct RedisReply {
  enum class Kind { Nil, Integer, Text, Status, Error, List } kind = Kind::Nil;
  long long integer = 0;
  std::string text;
  std::vector<RedisReply> items;
  bool nil() const { return kind == Kind::Nil; }
};

using RedisCommand = std::vector<std::string>;

class RedisLink {
 public:
  RedisLink(RedisEndpoint endpoint, std::string name);
  ~RedisLink();
  RedisLink(const RedisLink&) = delete;
  RedisLink& operator=(const RedisLink&) = delete;

  /// Runs one command; nothing when Redis cannot be reached or answers with an error.
  std::optional<RedisReply> run(const RedisCommand& command);
  /// Sends every command at once and reads their answers in order; nothing when the link fails.
  std::optional<std::vector<RedisReply>> pipeline(const std::vector<RedisCommand>& commands);
  bool connected() const { return m_context != nullptr; }

  /// For the subscriber: the raw socket once connected (-1 when not), and
  /// the next pushed message already read, or one read now when the socket has data.
  int fd() const;
  bool connect();
  std::optional<RedisReply> nextPushed(bool readSocket);

 private:
  void fail(const char* what);

  RedisEndpoint m_endpoint;
  std::string m_name;
  redisContext* m_context = nullptr;
  std::chrono::steady_clock::time_point m_retryAt{};
  bool m_reportedDown = false;
};

}  // namespace ludo::server
