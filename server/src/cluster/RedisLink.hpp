#pragma once
// One connection to Redis on an event loop that it never blocks. Commands
// are written at once, pipelined behind those already sent, and each
// caller's function is called on the loop with the answers, or with nothing
// when Redis could not be reached or did not answer within the time limit.
// The link connects when first asked, keeps trying in the background after
// a failure (so it is ready again the moment Redis is), and replaces a
// connection that has answered nothing for a while; a command asked for
// while there is no connection waits for one attempt to connect, no more.
//
// Used on its event loop's thread only.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Settings.hpp"

struct redisReader;

namespace ludo::server {

// Where the link connects: one Redis, or the primary that the first sentinel
// to answer names (asked again for every connection, so a failover is
// followed; a server that turns out to be a replica is left at once).
struct RedisEndpoint {
  std::string host;
  std::uint16_t port = 6379;
  std::string password;  // sent with AUTH when not empty; never logged
  std::vector<RedisAddress> sentinels;
  std::string master;

  static RedisEndpoint of(const ClusterSettings& settings) {
    return {settings.redisHost, settings.redisPort, settings.redisPassword, settings.sentinels,
            settings.redisMaster};
  }
  std::string describe() const;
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
  using Millis = std::chrono::milliseconds;
  /// The answers in the order of the commands; nothing when they did not come in time.
  using Answers = std::optional<std::vector<RedisReply>>;
  using Done = std::function<void(Answers)>;

  // How long a command may wait for its answer (or for a connection) before its caller is told none came.
  static constexpr Millis kAnswerTime{500};

  RedisLink(boost::asio::io_context& loop, RedisEndpoint endpoint, std::string name);
  ~RedisLink();
  RedisLink(const RedisLink&) = delete;
  RedisLink& operator=(const RedisLink&) = delete;

  /// Sends the commands together; `done` hears their answers. An error answer is an answer.
  void run(std::vector<RedisCommand> commands, Done done);
  /// `pushed` hears the messages of a subscription (["message", channel, text]).
  void onPushed(std::function<void(RedisReply)> pushed) { m_pushed = std::move(pushed); }
  /// `connected` runs each time a connection is ready (authenticated), before any command is written on it.
  void onConnected(std::function<void()> connected) { m_connected = std::move(connected); }
  /// `again` runs when Redis may have been away: on each new connection (once `connected`
  /// has), and when answers come once more after some came too late.
  void onAnsweringAgain(std::function<void()> again) { m_answeringAgain = std::move(again); }
  bool ready() const { return m_state == State::Ready; }
  /// Connected and answering in time, as last seen; any thread may ask (for the metrics).
  bool answering() const { return m_answering.load(std::memory_order_relaxed); }
  /// Drops the connection and answers nothing to whatever waits; connects again only when asked.
  void close();

 private:
  enum class State { Idle, Connecting, Ready };
  struct Waiting {
    std::vector<RedisCommand> commands;
    Done done;
    std::uint64_t afterAttempt = 0;  // the attempts begun before it was asked
  };
  struct Pending {
    std::size_t left = 0;  // answers still to come
    std::vector<RedisReply> answers;
    Done done;  // empty once the caller has been told none came
    std::chrono::steady_clock::time_point sentAt;
  };

  void connect();
  void connectTo(const std::string& host, std::uint16_t port, bool sentinel);
  void onConnect(const boost::system::error_code& ec, bool sentinel);
  void askNextSentinel(const std::string& why);
  void checkRole();
  void authenticated(bool accepted);
  void write(std::vector<RedisCommand> commands, Done done);
  void flush();
  void readMore();
  void onRead(const boost::system::error_code& ec, std::size_t bytes);
  void take(RedisReply reply);
  void watchAnswers();
  void onAnswerTime();
  void keepAlive();
  void drop(const std::string& why);
  // Said once per outage in the log.
  void reportDown(const std::string& why);
  void reportUp();
  void retryLater();

  boost::asio::io_context& m_loop;
  RedisEndpoint m_endpoint;
  std::string m_name;
  boost::asio::ip::tcp::resolver m_resolver;
  boost::asio::ip::tcp::socket m_socket;
  boost::asio::steady_timer m_connectTimer;  // the time limit of a connection attempt
  boost::asio::steady_timer m_retryTimer;    // the next attempt in the background
  boost::asio::steady_timer m_answerTimer;   // the oldest unanswered command's time limit
  boost::asio::steady_timer m_idleTimer;     // a PING on a quiet connection, to find it dead before use
  State m_state = State::Idle;
  bool m_closed = false;        // close() was called: no attempts in the background
  std::uint64_t m_attempt = 0;  // handlers of an earlier connection find a newer number and stop
  std::uint64_t m_attemptsBegun = 0;
  std::size_t m_sentinel = 0;  // the one being asked

  std::vector<Waiting> m_waiting;  // asked for while connecting
  std::deque<Pending> m_pending;   // written, in the order their answers will come
  std::string m_out;               // formatted commands not yet handed to the socket
  std::string m_writingNow;
  bool m_writing = false;
  std::vector<char> m_in;
  redisReader* m_reader = nullptr;
  std::chrono::steady_clock::time_point m_lastWrite{};

  std::function<void(RedisReply)> m_pushed;
  std::function<void()> m_connected;
  std::function<void()> m_answeringAgain;
  bool m_late = false;  // commands were given up on this connection and nothing has been answered since
  bool m_reportedDown = false;
  std::atomic<bool> m_answering{false};
};

/// The first error among the answers, for a log line; empty when there is none.
std::string firstError(const std::vector<RedisReply>& answers);

}  // namespace ludo::server
