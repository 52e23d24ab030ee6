// Fuzzes the running server over real connections: many clients at once send
// random mixes of good messages, damaged ones, fragments, stray control
// frames, broken framing, abuse that strikes out and resets, on both
// services, with the default limits. Throughout, two members of a room check
// that it is still served; at the end the server must stop cleanly (a
// sanitiser report or a failed assertion ends it otherwise).
//
// Not part of ctest: scripts/test.sh runs it on the sanitiser build for
// LUDO_WIRE_FUZZ_SECONDS (default 60); LUDO_WIRE_FUZZ_SEED repeats a run.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/server/support/ServerProcess.hpp"
#include "tests/server/support/WireClient.hpp"

using namespace ludo;
using namespace ludo::testing;
using Bytes = wire::Bytes;

namespace {

// Slots, not connections in total: a slot whose connection ended is opened again on the next pass
// of the loop.
constexpr int kClients = 48;

long envNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  // An empty variable counts as unset. Text that does not start with a number gives 0, not the
  // fallback.
  return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// Makes the bytes that clients write. step() picks a kind of traffic, message() encodes a request
// for one of the two services and may damage it, and frame() or fragmented() wraps the result for
// the wire. All randomness comes from m_random, so adding or removing a draw anywhere changes
// everything a given seed produces after it.
class Fuzzer {
 public:
  explicit Fuzzer(std::uint64_t seed) : m_random(seed) {}
  // Identities issued before the fuzzing, for Hellos that get past the credential check.
  std::vector<ludo::testing::Credential> chatIds;

  // The result is 0 to n - 1, and 0 for an empty range, which avoids a division by zero.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : m_random() % n; }
  // chance(15) holds for draws 0 to 14 of 100; chance(0) never holds and chance(100) always does.
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

  // A WebSocket frame as a client sends it: masked unless told otherwise.
  Bytes frame(std::uint8_t opcode, bool fin, const Bytes& payload, bool masked = true, std::uint8_t rsv = 0) {
    Bytes out;
    // The first byte is the final flag, three reserved bits and four bits of opcode: a final
    // binary frame is 0x82, and rsv 4 would add 0x40.
    out.push_back(static_cast<std::uint8_t>((fin ? 0x80 : 0) | (rsv << 4) | (opcode & 0x0f)));
    const std::uint8_t maskBit = masked ? 0x80 : 0;
    const std::size_t n = payload.size();
    // Lengths up to 125 fit in the second byte. From 126 to 65535 that byte says 126 and two bytes
    // follow, beyond that 127 and eight bytes, high byte first. A masked payload of 300 gives 0xFE
    // 0x01 0x2C.
    if (n < 126) {
      out.push_back(static_cast<std::uint8_t>(maskBit | n));
    } else if (n < 65536) {
      out.push_back(maskBit | 126);
      out.push_back(static_cast<std::uint8_t>(n >> 8));
      out.push_back(static_cast<std::uint8_t>(n));
    } else {
      out.push_back(maskBit | 127);
      for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(n >> shift));
    }
    std::uint8_t key[4] = {0, 0, 0, 0};
    if (masked) {
      for (auto& k : key) k = static_cast<std::uint8_t>(m_random());
      out.insert(out.end(), key, key + 4);
    }
    // The four key bytes are used in turn, so payload byte 5 is combined with key[1].
    for (std::size_t i = 0; i < n; ++i) out.push_back(payload[i] ^ key[i % 4]);
    return out;
  }

  // One message of the service, mostly well formed, sometimes damaged.
  Bytes message(bool chat) {
    Bytes bytes = chat ? chatMessage() : roomsMessage();
    if (chance(15)) damage(bytes);
    return bytes;
  }

  // One step of a client's life: the bytes it writes.
  Bytes step(bool chat) {
    Bytes out;
    auto append = [&](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
    // One draw picks the kind, and each bound is the running total of the shares: 40 ordinary
    // messages, 10 strike-outs, 12 broken frames, 5 text frames, 5 big ones, 4 closes, 16 pings
    // and 8 runs of noise. A changed share moves every bound after it.
    const std::size_t pick = below(100);
    if (pick < 40) {
      append(fragmented(message(chat)));
    } else if (pick < 50) {
      // Strike out, then a fragmented message: once took the service down.
      for (std::size_t i = 0, n = 10 + below(4); i < n; ++i) append(frame(2, true, {0xc1}));
      append(fragmented(message(chat), 3 + below(6)));
    } else if (pick < 62) {
      append(brokenFrame(chat));
    } else if (pick < 67) {
      append(frame(1, true, Bytes{'h', 'i'}));
    } else if (pick < 72) {
      // 16384 to 81919 bytes, in one to five frames.
      Bytes big(16 * 1024 + below(64 * 1024), 0xc0);
      append(fragmented(big, 1 + below(5)));
    } else if (pick < 76) {
      Bytes payload;
      // 0x03 0xe8 is 1000, the code of a normal close. The two draws are independent, so in about
      // 9 of 100 closes the extra byte stands alone, and one byte is too short to hold a code.
      if (chance(70)) payload = {0x03, 0xe8};
      if (chance(30)) payload.push_back(static_cast<std::uint8_t>(m_random()));
      append(frame(8, true, payload));
    } else if (pick < 92) {
      // At most 19 bytes, well inside the 125 a control frame may carry, so these pings are valid.
      append(frame(9, true, random(below(20))));  // ping
    } else {
      // Written with no frame around it, so the server reads the noise itself as frame headers.
      append(random(1 + below(64)));
    }
    return out;
  }

  Bytes random(std::size_t n) {
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(m_random());
    return b;
  }

 private:
  Bytes fragmented(const Bytes& payload, std::size_t pieces = 0) {
    // 0 asks for a random split: one frame in 60 of 100 cases, otherwise two to eight.
    if (pieces == 0) pieces = chance(60) ? 1 : 2 + below(7);
    Bytes out;
    // Rounded up and at least 1. Five bytes in eight pieces give a step of 1: five frames of one
    // byte, then three empty ones. Empty fragments are valid and part of what is tried.
    const std::size_t step = std::max<std::size_t>(1, (payload.size() + pieces - 1) / pieces);
    std::size_t start = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
      std::size_t end = i + 1 == pieces ? payload.size() : std::min(payload.size(), start + step);
      Bytes part(payload.begin() + static_cast<long>(start), payload.begin() + static_cast<long>(end));
      // The first frame names the type (2, binary), the later ones are continuations (0), and only
      // the last is final.
      Bytes f = frame(i == 0 ? 2 : 0, i + 1 == pieces, part);
      out.insert(out.end(), f.begin(), f.end());
      // A ping or pong may stand between the fragments of a message, so the server has to answer
      // it without losing its place in the message.
      if (i + 1 < pieces && chance(20)) {
        Bytes ping = frame(chance(50) ? 9 : 10, true, random(below(8)));
        out.insert(out.end(), ping.begin(), ping.end());
      }
      start = end;
    }
    return out;
  }

  // Framing a server must refuse: reserved opcodes and bits, unmasked or
  // oversized control frames, continuations out of place, lying lengths.
  Bytes brokenFrame(bool chat) {
    Bytes payload = message(chat);
    switch (below(8)) {
      // Opcodes 3 to 7, which the protocol reserves for data frames.
      case 0: return frame(static_cast<std::uint8_t>(3 + below(5)), true, payload);
      // Reserved bits may be set only by an agreed extension, and the handshake in
      // RawClient::open() offers none.
      case 1: return frame(2, true, payload, true, static_cast<std::uint8_t>(1 + below(7)));
      case 2: return frame(2, true, payload, false);
      // 126 to 325 bytes, always above the limit of 125 for a control frame.
      case 3: return frame(9, true, random(126 + below(200)));
      // A control frame must not be fragmented, and this one is short enough that the missing
      // final flag is its only fault.
      case 4: return frame(9, false, random(4));
      case 5: return frame(0, below(2) == 0, payload);
      case 6: {
        Bytes out = frame(2, false, payload);
        Bytes again = frame(2, true, payload);  // a new message inside the first
        out.insert(out.end(), again.begin(), again.end());
        return out;
      }
      default: {
        // 0xff is the mask bit with 127, so eight length bytes follow. No payload is sent, and
        // whatever the client writes next falls after this header.
        Bytes out{0x82, 0xff};  // claims a length near 2^64
        for (int i = 0; i < 8; ++i) out.push_back(0xff);
        return out;
      }
    }
  }

  void damage(Bytes& bytes) {
    switch (below(4)) {
      case 0:
        if (!bytes.empty()) bytes[below(bytes.size())] = static_cast<std::uint8_t>(m_random());
        break;
      // Cuts to any length from nothing to the full size, so now and then the message stays whole.
      case 1: bytes.resize(below(bytes.size() + 1)); break;
      case 2: {
        Bytes extra = random(1 + below(8));
        bytes.insert(bytes.end(), extra.begin(), extra.end());
        break;
      }
      default:
        // The position is that of an existing byte, so the extra one goes before it and never at
        // the very end.
        if (!bytes.empty()) bytes.insert(bytes.begin() + static_cast<long>(below(bytes.size())), 0xdd);
    }
  }

  // Just four names, r0 to r3, so that the clients keep meeting in the same rooms and channels.
  std::string name() { return std::string("r") + static_cast<char>('0' + below(4)); }

  wire::Value value() {
    switch (below(5)) {
      case 0: return wire::Value(static_cast<std::int64_t>(m_random()));
      case 1: return wire::Value(std::string(below(40), 'v'));
      case 2: return wire::Value(below(2) == 0);
      case 3: return wire::Value(0.5);
      default: return wire::Value();
    }
  }

  Bytes roomsMessage() {
    using namespace wire::rooms;
    const auto req = static_cast<wire::RequestId>(m_random());
    // The ids lie one past a multiple of kObjectIdsPerActor, for multiples 1 to 4. With a few ids
    // shared by all clients, calls often hit an object that another message made or destroyed.
    const std::uint32_t object = static_cast<std::uint32_t>(1 + below(4)) * wire::kObjectIdsPerActor + 1;
    // Hello has two of the 13 cases, as a connection gets little done before one is accepted.
    switch (below(13)) {
      case 0:
      case 1: {
        // mostly a new device, else a credential of the chat's, or a user id it does not own
        if (chance(60) || chatIds.empty()) return encode(Hello{req, "ludo", "0.1", "", "F", ""});
        const ludo::testing::Credential& id = chatIds[below(chatIds.size())];
        // Once ids exist, about 28 of 100 Hellos carry a matching token and 12 a wrong one; the
        // other 60 took the branch above.
        return encode(Hello{req, "ludo", "0.1", id.userId, "F", chance(70) ? id.token : "bad"});
      }
      case 2: return encode(JoinLobby{req, "kkkk", wire::LobbyType::Default});
      case 3: return encode(CreateRoom{req, chance(50) ? "" : name(), {true, true, 4, {{"P", value()}}}, {}});
      case 4: return encode(JoinOrCreateRoom{req, name(), {true, true, 4, {}}, {}});
      case 5: return encode(LeaveRoom{req, false});
      case 6:
        return encode(
            SetRoomProperties{req,
                              {{"Player", value()}},
                              chance(30) ? wire::PropertyMap{{"Player", value()}} : wire::PropertyMap{}});
      case 7: return encode(Instantiate{req, object, "dice", 0, {}, {value()}});
      case 8: return encode(RemoteCall{req, object, "DiceAnimationStart", wire::RpcTarget::All, {value()}});
      case 9: return encode(StreamState{req, object, {value(), value()}});
      case 10: return encode(DestroyObject{req, object});
      case 11: return encode(LoadLevel{req, static_cast<std::int32_t>(below(5))});
      default: return encode(SetRoomFlags{req, below(2) == 0, std::nullopt});
    }
  }

  Bytes chatMessage() {
    using namespace wire::chat;
    const auto req = static_cast<wire::RequestId>(m_random());
    switch (below(4)) {
      case 0: {
        if (chatIds.empty()) return encode(Hello{req, "ludo", "0.1", "Fuzz", ""});
        const ludo::testing::Credential& id = chatIds[below(chatIds.size())];
        return encode(Hello{req, "ludo", "0.1", id.userId, chance(80) ? id.token : std::string()});
      }
      // The third field is -1, 0 or 1, so a negative count is tried as well.
      case 1: return encode(Subscribe{req, {name()}, static_cast<std::int32_t>(below(3)) - 1, 0});
      case 2: return encode(Unsubscribe{req, {name()}});
      default: return encode(Publish{req, name(), std::string(below(100), 'm')});
    }
  }

  std::mt19937_64 m_random;
};

// One raw client socket: a hand-made handshake, then whatever the fuzzer writes.
struct RawClient {
  // -1 marks a free slot: the main loop opens those, and drop() leaves them alone.
  int fd = -1;
  bool chat = false;
  bool reads = true;  // some never read, like a frozen phone
  int stepsLeft = 0;
  std::chrono::steady_clock::time_point dropAt;  // however far it got
  // Bytes the socket has not taken yet, in the order they must go out.
  Bytes pending;

  ~RawClient() { drop(false); }

  bool open(std::uint16_t port) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The socket does not block, so a connection still being made reports EINPROGRESS, which is no
    // failure.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
      drop(false);
      return false;
    }
    const std::string request =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    // Replaces anything left from the slot's last connection. The loop adds a step only when
    // pending is empty, so the handshake goes out whole before the first frame.
    pending.assign(request.begin(), request.end());
    return true;
  }

  void drop(bool reset) {
    if (fd < 0) return;
    if (reset) {
      // Linger on with zero seconds: close() then resets the connection and throws away unsent
      // data.
      linger hard{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    close(fd);
    fd = -1;
  }

  // Writes some of what is pending, in pieces of random size.
  void flush(Fuzzer& fuzzer) {
    while (!pending.empty()) {
      std::size_t n = std::min(pending.size(), 1 + fuzzer.below(4096));
      // MSG_NOSIGNAL turns a write to a broken connection into an error; the default SIGPIPE would
      // end the test process.
      ssize_t sent = ::send(fd, pending.data(), n, MSG_NOSIGNAL);
      // A full socket and a broken one are treated alike: the bytes stay pending, and drain() or
      // dropAt ends a dead connection.
      if (sent <= 0) return;
      pending.erase(pending.begin(), pending.begin() + sent);
      // Stopping early at random leaves frames half written until a later pass, so the server has
      // to put them together from several reads.
      if (fuzzer.chance(30)) return;
    }
  }

  // Reads what came; false once the server has closed the connection.
  bool drain() {
    char buffer[65536];
    while (true) {
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n > 0) continue;
      // No more data for now is the good case; 0 (an orderly close) and other errors mean the
      // connection is over.
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }
};

// Two members of one room who check, now and then, that it is still served.
class Witnesses {
 public:
  bool enter(std::uint16_t port) {
    if (!m_a.connect(port) || !m_b.connect(port)) return false;
    m_a.helloRooms("Witness1");
    m_b.helloRooms("Witness2");
    // name() gives only r0 to r3, so the fuzzer's well-formed requests do not name this room.
    m_a.send(wire::rooms::JoinOrCreateRoom{2, "witnessed", {false, true, 2, {}}, {}});
    m_a.expectRooms<wire::rooms::JoinedRoom>();
    m_b.send(wire::rooms::JoinOrCreateRoom{2, "witnessed", {false, true, 2, {}}, {}});
    m_b.expectRooms<wire::rooms::JoinedRoom>();
    // expectRooms reports a missing message as a test failure and returns a default value, so the
    // failure state is what tells whether both got in.
    return !::testing::Test::HasFailure();
  }

  // A property change reaches both members.
  bool check(std::int64_t round) {
    m_a.send(wire::rooms::SetRoomProperties{3, {{"Round", round}}, {}});
    for (WireClient* member : {&m_a, &m_b}) {
      auto changed = member->expectRooms<wire::rooms::PropertiesChanged>(5s);
      // When nothing arrives, expectRooms returns an empty change, which the count catches before
      // at() could throw. Each round has its own number, so a change left from an earlier round
      // does not pass.
      if (changed.changed.count("Round") == 0 || changed.changed.at("Round") != wire::Value(round))
        return false;
    }
    return !m_a.closed() && !m_b.closed();
  }

 private:
  WireClient m_a, m_b;
};

}  // namespace

// One thread runs everything: each pass fills the free slots, gives idle clients a step, waits
// briefly, then reads and writes every socket. The witnesses check between passes, and their
// blocking waits hold up all the fuzz clients too.
TEST(WireFuzz, ServiceSurvivesAbuseOverRealConnections) {
  const long seconds = envNumber("LUDO_WIRE_FUZZ_SECONDS", 60);
  const auto seed = static_cast<std::uint64_t>(envNumber("LUDO_WIRE_FUZZ_SEED", std::random_device{}()));
  std::printf("wire fuzz: %ld s, seed %llu (LUDO_WIRE_FUZZ_SEED repeats it)\n", seconds,
              static_cast<unsigned long long>(seed));
  // Flushed before the fuzzing starts, so the seed is known even if the run dies later.
  std::fflush(stdout);

  ServerProcess server{{"--log-level", "error"}};  // the default limits
  ASSERT_TRUE(server.started());
  Witnesses witnesses;
  ASSERT_TRUE(witnesses.enter(server.roomsPort()));

  Fuzzer fuzzer(seed);
  for (int i = 0; i < 6; ++i) fuzzer.chatIds.push_back(issueCredential(server.roomsPort(), "Fuzz"));
  // Made at full size and never grown: a copied RawClient would share its descriptor, and both
  // destructors would close it.
  std::vector<RawClient> clients(kClients);
  std::uint64_t connections = 0, steps = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  auto nextCheck = std::chrono::steady_clock::now();
  std::int64_t round = 0;
  while (std::chrono::steady_clock::now() < end) {
    std::vector<pollfd> polls;
    for (RawClient& c : clients) {
      if (c.fd < 0) {
        c.chat = fuzzer.chance(25);
        c.reads = !fuzzer.chance(15);
        c.stepsLeft = 1 + static_cast<int>(fuzzer.below(60));
        // 50 to 3049 ms of life, which also ends clients that never read or whose writes are
        // stuck.
        c.dropAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(50 + fuzzer.below(3000));
        if (!c.open(c.chat ? server.chatPort() : server.roomsPort())) continue;
        ++connections;
      }
      if (c.pending.empty() && c.stepsLeft > 0) {
        Bytes more = fuzzer.step(c.chat);
        c.pending.insert(c.pending.end(), more.begin(), more.end());
        --c.stepsLeft;
        ++steps;
      }
      // Waiting for POLLOUT with nothing to write would make poll() return at once on every pass.
      short events = static_cast<short>((c.reads ? POLLIN : 0) | (c.pending.empty() ? 0 : POLLOUT));
      polls.push_back({c.fd, events, 0});
    }
    // Used only as a wait of at most 5 ms. A slot that failed to open has no entry, so the entries
    // do not line up with the clients; the loop below tries every open socket instead.
    poll(polls.data(), polls.size(), 5);
    for (RawClient& c : clients) {
      if (c.fd < 0) continue;
      if (c.reads && !c.drain()) {
        c.drop(false);
        continue;
      }
      c.flush(fuzzer);
      if ((c.stepsLeft == 0 && c.pending.empty()) || std::chrono::steady_clock::now() > c.dropAt) {
        c.pending.clear();
        // Half of the connections end in a reset, the rest in a TCP close without a WebSocket
        // close from here.
        c.drop(fuzzer.chance(50));
      }
    }
    if (std::chrono::steady_clock::now() >= nextCheck) {
      ASSERT_TRUE(witnesses.check(++round))
          << "the witnessed room stopped being served (seed " << seed << ")";
      // The witnesses read only inside check(), so the short interval also keeps their pings
      // answered.
      nextCheck = std::chrono::steady_clock::now() + 500ms;
    }
  }
  // Ends all remaining connections at once, so the last check shows that the room outlives that
  // too.
  clients.clear();
  std::printf("wire fuzz: %llu connections, %llu steps, %lld checks\n",
              static_cast<unsigned long long>(connections), static_cast<unsigned long long>(steps),
              static_cast<long long>(round));
  EXPECT_TRUE(witnesses.check(++round));
  // Stopping here leaves the destructor nothing to stop. A server killed by a signal gives 128
  // plus its number, 134 for SIGABRT, and one that outlasts the five seconds gives -1.
  EXPECT_EQ(server.stop(SIGTERM), 0) << "the server did not stop cleanly (seed " << seed << ")";
}
