/*
 * Runs one asynchronous Redis connection, found directly or through sentinels, and hands each
 * batch of commands its answers. run() writes at once when the link is Ready and otherwise queues
 * the batch in m_waiting; connect() leads through sentinels, AUTH and ROLE to authenticated(),
 * which writes that queue. Answers carry no ids, so take() matches them to m_pending purely by
 * order. drop() ends a connection, tells callers that nothing came and sees to the next attempt
 * unless the link is closed. A connection's handlers compare the m_attempt they captured with the
 * current one to notice they are outdated. Nothing here locks, so calls belong on the loop's
 * thread.
 */
#include "cluster/RedisLink.hpp"

#include <hiredis/hiredis.h>
#include <spdlog/spdlog.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

namespace ludo::server {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

// A connection whose oldest command has waited this long is taken for dead
// (a half-open connection, or a Redis stopped for good) and replaced.
constexpr RedisLink::Millis kDeadAfter{3000};
// Between attempts to connect in the background.
constexpr RedisLink::Millis kRetryPause{100};
// A connection with nothing written for this long is sent a PING.
constexpr RedisLink::Millis kQuietPing{1000};
constexpr std::size_t kReadSize = 16 * 1024;

// Copies hiredis's reply into one that owns its data, nested lists included, so the original can
// be freed right away. Strings are taken by length and may hold zero bytes.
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

void format(std::string& out, const RedisCommand& command) {
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const std::string& arg : command) {
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  char* formatted = nullptr;
  const int size =
      redisFormatCommandArgv(&formatted, static_cast<int>(argv.size()), argv.data(), lengths.data());
  if (size > 0) out.append(formatted, static_cast<std::size_t>(size));
  redisFreeCommand(formatted);
}

// The shape of a pub/sub delivery: "message", channel, payload. The confirmation of a SUBSCRIBE
// has another first word, so it is counted as an ordinary answer.
bool isPushed(const RedisReply& reply) {
  return reply.kind == RedisReply::Kind::List && reply.items.size() == 3 && reply.items[0].text == "message";
}

}  // namespace

std::string RedisEndpoint::describe() const {
  if (sentinels.empty()) return fmt::format("{}:{}", host, port);
  std::string out = fmt::format("primary \"{}\" named by", master);
  for (const RedisAddress& sentinel : sentinels) out += fmt::format(" {}:{}", sentinel.host, sentinel.port);
  return out;
}

std::string firstError(const std::vector<RedisReply>& answers) {
  for (const RedisReply& answer : answers)
    if (answer.kind == RedisReply::Kind::Error) return answer.text;
  return {};
}

RedisLink::RedisLink(asio::io_context& loop, RedisEndpoint endpoint, std::string name)
    : m_loop(loop),
      m_endpoint(std::move(endpoint)),
      m_name(std::move(name)),
      m_resolver(loop),
      m_socket(loop),
      m_connectTimer(loop),
      m_retryTimer(loop),
      m_answerTimer(loop),
      m_idleTimer(loop) {}

RedisLink::~RedisLink() {
  // Nobody is told anything any more: the callers may be going too.
  m_pending.clear();
  m_waiting.clear();
  close();
}

void RedisLink::run(std::vector<RedisCommand> commands, Done done) {
  m_closed = false;
  // take() counts answers down per batch; an empty batch would get none of its own and be charged
  // with the next one's. The result is posted, so done does not run inside run().
  if (commands.empty()) {
    if (done) asio::post(m_loop, [done = std::move(done)] { done(std::vector<RedisReply>{}); });
    return;
  }
  if (m_state == State::Ready) return write(std::move(commands), std::move(done));
  // The count stored here tells drop() which attempt this batch depends on: when Idle, connect()
  // below raises it, so that attempt's failure is also this batch's failure.
  m_waiting.push_back({std::move(commands), std::move(done), m_attemptsBegun});
  if (m_state == State::Idle) connect();
}

// ---- connecting -------------------------------------------------------------------

void RedisLink::connect() {
  m_retryTimer.cancel();
  m_state = State::Connecting;
  ++m_attemptsBegun;
  if (m_endpoint.sentinels.empty()) return connectTo(m_endpoint.host, m_endpoint.port, false);
  m_sentinel = 0;
  connectTo(m_endpoint.sentinels.front().host, m_endpoint.sentinels.front().port, true);
}

// One step of an attempt: a sentinel, or the server. A new number, so that
// what is still under way for the step before finds itself outdated.
void RedisLink::connectTo(const std::string& host, std::uint16_t port, bool sentinel) {
  const std::uint64_t attempt = ++m_attempt;
  boost::system::error_code ignored;
  m_socket.close(ignored);
  // Only the link's own SENTINEL, AUTH or ROLE can be pending while connecting; callers' batches
  // are still in m_waiting, so clearing this loses none of them.
  m_pending.clear();
  m_out.clear();
  m_writing = false;
  // One limit for the whole step: name look-up, connection and the questions asked on it. The next
  // step re-arms it, and authenticated() cancels it.
  m_connectTimer.expires_after(kAnswerTime);
  m_connectTimer.async_wait([this, attempt, sentinel](const boost::system::error_code& ec) {
    if (ec || attempt != m_attempt || m_state != State::Connecting) return;
    const std::string why = fmt::format("no connection within {} ms", kAnswerTime.count());
    sentinel ? askNextSentinel(why) : drop(why);
  });
  m_resolver.async_resolve(
      host, std::to_string(port),
      [this, attempt, host, sentinel](const boost::system::error_code& ec,
                                      const asio::ip::tcp::resolver::results_type& found) {
        if (attempt != m_attempt || m_state != State::Connecting) return;
        if (ec) {
          const std::string why = "cannot resolve " + host + ": " + ec.message();
          return sentinel ? askNextSentinel(why) : drop(why);
        }
        asio::async_connect(
            m_socket, found,
            [this, attempt, sentinel](const boost::system::error_code& cec, const asio::ip::tcp::endpoint&) {
              if (attempt != m_attempt || m_state != State::Connecting) return;
              onConnect(cec, sentinel);
            });
      });
}

void RedisLink::onConnect(const boost::system::error_code& ec, bool sentinel) {
  if (ec) return sentinel ? askNextSentinel(ec.message()) : drop(ec.message());
  boost::system::error_code ignored;
  m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
  // A fresh parser, so that bytes left from the previous server are not read as part of this one's
  // answers.
  if (m_reader) redisReaderFree(m_reader);
  m_reader = redisReaderCreate();
  readMore();
  const std::uint64_t attempt = m_attempt;
  if (sentinel) {
    write({{"SENTINEL", "get-master-addr-by-name", m_endpoint.master}}, [this, attempt](Answers answers) {
      if (attempt != m_attempt || m_state != State::Connecting) return;
      const RedisReply* named = answers ? &answers->front() : nullptr;
      std::string host;
      unsigned long port = 0;
      // A sentinel that does not know the name answers nil, which leaves port at 0. Allowing at
      // most five digits keeps stoul from throwing; the range test further down then refuses a
      // port such as 70000.
      if (named && named->kind == RedisReply::Kind::List && named->items.size() == 2) {
        host = named->items[0].text;
        const std::string& digits = named->items[1].text;
        if (!digits.empty() && digits.size() <= 5 &&
            digits.find_first_not_of("0123456789") == std::string::npos)
          port = std::stoul(digits);
      }
      if (host.empty() || port == 0 || port > 65535)
        return askNextSentinel("it names no primary \"" + m_endpoint.master + "\"");
      connectTo(host, static_cast<std::uint16_t>(port), false);
    });
    return;
  }
  if (m_endpoint.password.empty()) return checkRole();
  // Written ahead of everything else; the answer may name the reason, never the password.
  write({{"AUTH", m_endpoint.password}}, [this, attempt](Answers answers) {
    if (attempt != m_attempt || m_state != State::Connecting) return;
    if (!answers || answers->front().kind == RedisReply::Kind::Error) return authenticated(false);
    checkRole();
  });
}

void RedisLink::askNextSentinel(const std::string& why) {
  // With three sentinels, a failure at index 2 makes it 3 and ends the attempt; the next connect()
  // starts again at the first.
  if (++m_sentinel >= m_endpoint.sentinels.size())
    return drop("no sentinel named the primary \"" + m_endpoint.master + "\" (the last: " + why + ")");
  const RedisAddress& next = m_endpoint.sentinels[m_sentinel];
  connectTo(next.host, next.port, true);
}

// A primary named by the sentinels may have become a replica since: it is
// asked, and left when it says so.
void RedisLink::checkRole() {
  if (m_endpoint.sentinels.empty()) return authenticated(true);
  write({{"ROLE"}}, [this, attempt = m_attempt](Answers answers) {
    if (attempt != m_attempt || m_state != State::Connecting) return;
    const RedisReply* role = answers ? &answers->front() : nullptr;
    if (!role || role->kind != RedisReply::Kind::List || role->items.empty() ||
        role->items[0].text != "master")
      return drop("the server the sentinels named is not the primary (yet)");
    authenticated(true);
  });
}

void RedisLink::authenticated(bool accepted) {
  if (!accepted) return drop("AUTH refused");
  m_connectTimer.cancel();
  m_state = State::Ready;
  reportUp();
  const std::uint64_t attempt = m_attempt;
  m_late = false;
  // Runs before the queued batches are written, so commands it gives to run() go ahead of them. It
  // may also close the link, hence the check after it.
  if (m_connected) m_connected();
  if (attempt != m_attempt || m_state != State::Ready) return;
  std::vector<Waiting> waiting;
  waiting.swap(m_waiting);
  for (Waiting& w : waiting) write(std::move(w.commands), std::move(w.done));
  keepAlive();
  if (m_answeringAgain) m_answeringAgain();
}

// ---- writing and reading -------------------------------------------------------------

void RedisLink::write(std::vector<RedisCommand> commands, Done done) {
  for (const RedisCommand& command : commands) format(m_out, command);
  m_lastWrite = Clock::now();
  // One entry per batch, in the order written: three commands make a count of 3, and done is
  // called when the third answer arrives.
  m_pending.push_back({commands.size(), {}, std::move(done), m_lastWrite});
  m_pending.back().answers.reserve(commands.size());
  flush();
  watchAnswers();  // its limit may come before the one watched (all before it given up on)
}

void RedisLink::flush() {
  // One write at a time, since Asio may send a buffer in pieces and a second write could land
  // between them. Commands added meanwhile gather in m_out and go out from the completion handler.
  if (m_writing || m_out.empty()) return;
  m_writingNow.clear();
  m_writingNow.swap(m_out);
  m_writing = true;
  asio::async_write(m_socket, asio::buffer(m_writingNow),
                    [this, attempt = m_attempt](const boost::system::error_code& ec, std::size_t) {
                      if (attempt != m_attempt || m_state == State::Idle) return;
                      m_writing = false;
                      if (ec) return drop(ec.message());
                      flush();
                    });
}

void RedisLink::readMore() {
  m_in.resize(kReadSize);
  m_socket.async_read_some(asio::buffer(m_in), [this, attempt = m_attempt](
                                                   const boost::system::error_code& ec, std::size_t bytes) {
    if (attempt != m_attempt || m_state == State::Idle) return;
    onRead(ec, bytes);
  });
}

void RedisLink::onRead(const boost::system::error_code& ec, std::size_t bytes) {
  if (ec) return drop(ec == asio::error::eof ? std::string("connection closed by Redis") : ec.message());
  // take() can replace the connection, as a sentinel's answer does, and the loop below must then
  // stop before touching the new one.
  const std::uint64_t attempt = m_attempt;
  if (redisReaderFeed(m_reader, m_in.data(), bytes) != REDIS_OK) return drop("unreadable answer");
  for (;;) {
    void* raw = nullptr;
    if (redisReaderGetReply(m_reader, &raw) != REDIS_OK) return drop("unreadable answer");
    if (!raw) break;
    RedisReply reply = convert(static_cast<redisReply*>(raw));
    freeReplyObject(raw);
    take(std::move(reply));
    // A caller's function may have closed the link.
    if (attempt != m_attempt || m_state == State::Idle) return;
  }
  readMore();
}

void RedisLink::take(RedisReply reply) {
  // Checked before m_pending, because a delivery answers no command and would shift the answers
  // after it by one.
  if (m_pushed && isPushed(reply)) return m_pushed(std::move(reply));
  if (m_pending.empty()) return drop("an answer to nothing asked");
  // A primary demoted under us (a failover) refuses writes: the sentinels are asked again.
  const bool demoted = !m_endpoint.sentinels.empty() && reply.kind == RedisReply::Kind::Error &&
                       reply.text.find("READONLY") != std::string::npos;
  Pending& front = m_pending.front();
  front.answers.push_back(std::move(reply));
  if (--front.left > 0) return;
  // Taken out of the queue before done runs, since done may write, close or drop the link and so
  // change m_pending.
  Pending done = std::move(front);
  m_pending.pop_front();
  watchAnswers();
  const bool again = std::exchange(m_late, false);
  if (again) reportUp();
  const std::uint64_t attempt = m_attempt;
  if (done.done) done.done(std::move(done.answers));
  if (demoted && attempt == m_attempt) return drop("the primary has become a replica");
  if (again && m_answeringAgain) m_answeringAgain();
}

// ---- time limits ------------------------------------------------------------------------

void RedisLink::watchAnswers() {
  if (m_pending.empty()) {
    m_answerTimer.cancel();
    return;
  }
  // The earlier of two limits counts: kDeadAfter for the oldest batch, and kAnswerTime for the
  // first one whose caller still waits. Batches stand in the order sent, so the search can stop
  // there. A PING without a done has only the 3000 ms limit.
  Clock::time_point at = m_pending.front().sentAt + kDeadAfter;
  for (const Pending& p : m_pending)
    if (p.done) {
      at = std::min(at, p.sentAt + kAnswerTime);
      break;
    }
  m_answerTimer.expires_at(at);
  m_answerTimer.async_wait([this, attempt = m_attempt](const boost::system::error_code& ec) {
    if (!ec && attempt == m_attempt && m_state != State::Idle) onAnswerTime();
  });
}

void RedisLink::onAnswerTime() {
  const Clock::time_point now = Clock::now();
  if (now - m_pending.front().sentAt >= kDeadAfter)
    return drop(fmt::format("no answer for {} s", kDeadAfter.count() / 1000));
  // Late answers still come, in order, and are read past; the callers hear now that none came.
  std::vector<Done> late;
  for (Pending& p : m_pending) {
    if (now - p.sentAt < kAnswerTime) break;
    // The entry stays, with its done removed: a late answer must still be matched to it, or it
    // would go to the next batch.
    if (p.done) late.push_back(std::exchange(p.done, nullptr));
  }
  if (!late.empty()) {
    m_late = true;
    reportDown(fmt::format("no answer within {} ms", kAnswerTime.count()));
  }
  watchAnswers();
  for (Done& done : late) done(std::nullopt);
}

// Looks every 1000 ms. With a write 400 ms after one look, the next finds 600 ms of quiet and
// sends nothing; the one after finds 1600 ms and sends the PING. If that goes unanswered for
// kDeadAfter the connection is dropped, which is how a dead idle one is noticed.
void RedisLink::keepAlive() {
  m_idleTimer.expires_after(kQuietPing);
  m_idleTimer.async_wait([this, attempt = m_attempt](const boost::system::error_code& ec) {
    if (ec || attempt != m_attempt || m_state != State::Ready) return;
    if (m_pending.empty() && Clock::now() - m_lastWrite >= kQuietPing) write({{"PING"}}, nullptr);
    keepAlive();
  });
}

// ---- failures -------------------------------------------------------------------------------

void RedisLink::reportDown(const std::string& why) {
  // Cleared each time, while the log gets one warning per outage: m_reportedDown holds back the
  // rest until reportUp().
  m_answering = false;
  if (m_reportedDown || m_closed) return;
  spdlog::warn("cluster: Redis ({}, {} link): {}", m_endpoint.describe(), m_name, why);
  m_reportedDown = true;
}

void RedisLink::reportUp() {
  m_answering = true;
  if (m_reportedDown)
    spdlog::info("cluster: Redis ({}, {} link) answers again", m_endpoint.describe(), m_name);
  m_reportedDown = false;
}

void RedisLink::drop(const std::string& why) {
  if (m_state == State::Idle) return;
  reportDown(why);
  // Idle before any callback runs, so a run() from one of them starts a new attempt at once; the
  // check after the callbacks then leaves that attempt alone.
  m_state = State::Idle;
  ++m_attempt;  // every handler still queued for this connection finds it gone
  boost::system::error_code ignored;
  m_socket.close(ignored);
  m_resolver.cancel();
  m_connectTimer.cancel();
  m_answerTimer.cancel();
  m_idleTimer.cancel();
  if (m_reader) redisReaderFree(m_reader);
  m_reader = nullptr;
  m_out.clear();
  m_writing = false;
  std::deque<Pending> pending;
  pending.swap(m_pending);
  // A command asked for while an attempt was already under way waits for one of its own.
  std::vector<Waiting> waiting;
  // Say four attempts had begun. A batch queued while Idle stores 4 and starts the fifth: if that
  // fails, 4 < 5 and its caller is told. One queued during the fifth stores 5, is kept, and gets
  // the sixth.
  std::vector<Waiting> keep;
  for (Waiting& w : m_waiting)
    (m_closed || w.afterAttempt < m_attemptsBegun ? waiting : keep).push_back(std::move(w));
  m_waiting = std::move(keep);
  for (Pending& p : pending)
    if (p.done) p.done(std::nullopt);
  for (Waiting& w : waiting)
    if (w.done) w.done(std::nullopt);
  if (m_state != State::Idle || m_closed) return;
  if (!m_waiting.empty())
    connect();
  else
    retryLater();
}

// Reconnects even with nothing queued, so that a later command need not wait for a connection. A
// run() during the pause does not sit it out: connect() cancels this timer.
void RedisLink::retryLater() {
  m_retryTimer.expires_after(kRetryPause);
  m_retryTimer.async_wait([this](const boost::system::error_code& ec) {
    if (!ec && m_state == State::Idle && !m_closed) connect();
  });
}

void RedisLink::close() {
  // Set before drop(), which then tells the waiting batches instead of keeping any, logs no
  // warning and starts no new attempt. A later run() clears it and opens the link again.
  m_closed = true;
  m_retryTimer.cancel();
  drop("closed");
}

}  // namespace ludo::server
