/*
 * Keeps one blocking connection to Redis and turns hiredis replies into plain values. Commands go
 * through pipeline, which connects when needed; run wraps it for a single command and also treats
 * an error answer as failure. A broken exchange ends in fail, which closes the connection and
 * starts a pause during which callers get an empty result at once. nextPushed serves a subscribed
 * link and never connects by itself. Nothing here locks, so a link belongs to one thread at a
 * time.
 */
#include "cluster/RedisLink.hpp"

#include <hiredis/hiredis.h>
#include <spdlog/spdlog.h>

namespace ludo::server {

namespace {

// Short enough that a stalled Redis holds a service's loop only briefly.
constexpr timeval kTimeLimit{0, 250 * 1000};
constexpr auto kRetryPause = std::chrono::milliseconds(500);

// Copies by length, so text may hold zero bytes, and converts nested arrays by calling itself. A
// nil or other type keeps the default reply.
RedisReply convert(const redisReply* r) {
  RedisReply out;
  switch (r->type) {
    case REDIS_REPLY_INTEGER:
      out.kind = RedisReply::Kind::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
      out.kind = RedisReply::Kind::Text;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_STATUS:
      out.kind = RedisReply::Kind::Status;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ERROR:
      out.kind = RedisReply::Kind::Error;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.kind = RedisReply::Kind::List;
      for (std::size_t i = 0; i < r->elements; ++i) out.items.push_back(convert(r->element[i]));
      break;
    default: break;
  }
  return out;
}

// Passes each argument with its length, so spaces and zero bytes need no quoting. This only fills
// the output buffer; the first redisGetReply sends it.
void appendCommand(redisContext* c, const RedisCommand& command) {
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const std::string& arg : command) {
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  redisAppendCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data());
}

}  // namespace

RedisLink::RedisLink(RedisEndpoint endpoint, std::string name)
    : m_endpoint(std::move(endpoint)), m_name(std::move(name)) {}

RedisLink::~RedisLink() {
  if (m_context) redisFree(m_context);
}

int RedisLink::fd() const { return m_context ? m_context->fd : -1; }

// Warns once per outage, until connect succeeds again. `what` may point into the context's own
// error text, so it is logged before the context is freed.
void RedisLink::fail(const char* what) {
  if (!m_reportedDown)
    spdlog::warn("cluster: Redis at {}:{} ({} link): {}", m_endpoint.host, m_endpoint.port, m_name, what);
  m_reportedDown = true;
  if (m_context) redisFree(m_context);
  m_context = nullptr;
  m_retryAt = std::chrono::steady_clock::now() + kRetryPause;
}

bool RedisLink::connect() {
  if (m_context) return true;
  if (std::chrono::steady_clock::now() < m_retryAt) return false;
  m_context = redisConnectWithTimeout(m_endpoint.host.c_str(), m_endpoint.port, kTimeLimit);
  if (!m_context || m_context->err) {
    std::string why = m_context ? m_context->errstr : "out of memory";
    fail(why.c_str());
    return false;
  }
  // The limit given when connecting does not cover later reads and writes, which get theirs here.
  redisSetTimeout(m_context, kTimeLimit);
  if (!m_endpoint.password.empty()) {
    // pipeline calls connect again, which returns at once because m_context is already set.
    std::optional<std::vector<RedisReply>> auth = pipeline({{"AUTH", m_endpoint.password}});
    // On a broken link pipeline has already called fail and m_context is null; only a refusal
    // leaves a connection to close.
    if (!auth || (*auth)[0].kind == RedisReply::Kind::Error) {
      // The answer may name the reason, never the password.
      if (m_context) fail("AUTH refused");
      return false;
    }
  }
  if (m_reportedDown)
    spdlog::info("cluster: Redis at {}:{} ({} link) reached again", m_endpoint.host, m_endpoint.port, m_name);
  m_reportedDown = false;
  return true;
}

std::optional<std::vector<RedisReply>> RedisLink::pipeline(const std::vector<RedisCommand>& commands) {
  if (!connect()) return std::nullopt;
  for (const RedisCommand& command : commands) appendCommand(m_context, command);
  std::vector<RedisReply> out;
  out.reserve(commands.size());
  // Replies come in the order of the commands. After a failure the link is dropped, so a late
  // answer cannot be taken for that of a later command; some of the commands may still have run.
  for (std::size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    if (redisGetReply(m_context, &raw) != REDIS_OK || !raw) {
      fail(m_context && m_context->errstr[0] ? m_context->errstr : "connection lost");
      return std::nullopt;
    }
    out.push_back(convert(static_cast<redisReply*>(raw)));
    freeReplyObject(raw);
  }
  return out;
}

std::optional<RedisReply> RedisLink::run(const RedisCommand& command) {
  std::optional<std::vector<RedisReply>> replies = pipeline({command});
  if (!replies) return std::nullopt;
  RedisReply& reply = replies->front();
  if (reply.kind == RedisReply::Kind::Error) {
    spdlog::warn("cluster: Redis refused {}: {}", command.front(), reply.text);
    return std::nullopt;
  }
  return std::move(reply);
}

// With readSocket false it only parses bytes already received. With true it reads the socket once,
// which may block up to the time limit.
std::optional<RedisReply> RedisLink::nextPushed(bool readSocket) {
  if (!m_context) return std::nullopt;
  void* raw = nullptr;
  if (redisGetReplyFromReader(m_context, &raw) != REDIS_OK) {
    fail("unreadable answer");
    return std::nullopt;
  }
  if (!raw && readSocket) {
    if (redisBufferRead(m_context) != REDIS_OK) {
      fail(m_context->errstr[0] ? m_context->errstr : "connection lost");
      return std::nullopt;
    }
    if (redisGetReplyFromReader(m_context, &raw) != REDIS_OK) {
      fail("unreadable answer");
      return std::nullopt;
    }
  }
  // No complete message yet. The connection stays open, so callers tell this from a failure by
  // asking whether the link is still connected.
  if (!raw) return std::nullopt;
  RedisReply reply = convert(static_cast<redisReply*>(raw));
  freeReplyObject(raw);
  return reply;
}

}  // namespace ludo::server
