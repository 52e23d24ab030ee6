// ludo-bare-relay: the limit reference of ludo-netbench. One thread, one
// epoll set, the WebSocket handshake and framing and nothing else: no rooms,
// no wire decoding, no limits. Connections are paired in the order their
// handshakes complete, and every data frame of one goes to the other,
// unmasked, in one write per connection per turn of the loop (as the server
// gathers its own). What it costs a room is what the kernel and the framing
// cost: the most a rooms server could hope for on this machine.
//
//   ludo-bare-relay [--port N]   (0, the default: any free port)
//
// It prints "ludo-bare-relay ready: rooms 127.0.0.1:PORT" once it listens, as
// ludo-server does, and runs until it is killed.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kAcceptGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr std::size_t kMaxRequestBytes = 8192;

enum : std::uint8_t { kOpClose = 0x8, kOpPing = 0x9, kOpPong = 0xA };

// The Sec-WebSocket-Accept answer to a client's key.
std::string acceptKey(std::string_view key) {
  std::string joined(key);
  joined += kAcceptGuid;
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
  unsigned char encoded[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
  const int length = EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
  return std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length));
}

// The value of a header of an HTTP request, matched without regard to case; empty when absent.
std::string_view headerValue(std::string_view request, std::string_view name) {
  std::size_t line = request.find("\r\n");
  while (line != std::string_view::npos && line + 2 < request.size()) {
    const std::size_t start = line + 2;
    const std::size_t end = request.find("\r\n", start);
    std::string_view text = request.substr(start, end == std::string_view::npos ? end : end - start);
    const std::size_t colon = text.find(':');
    if (colon == name.size() && std::equal(name.begin(), name.end(), text.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      std::string_view value = text.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
      return value;
    }
    line = end;
  }
  return {};
}

struct Connection {
  int fd = -1;
  int partner = -1;               // -1 until paired
  bool open = false;              // the handshake is done
  bool dirty = false;             // has bytes to write this turn
  bool waitingToWrite = false;    // registered for EPOLLOUT: the last write was cut short
  std::vector<std::uint8_t> in;   // a frame (or the request) not yet whole
  std::vector<std::uint8_t> out;  // bytes for this connection not yet written
  std::size_t outSent = 0;
};

class Relay {
 public:
  bool listen(std::uint16_t port) {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listener < 0) return fail("socket");
    const int yes = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return fail("bind");
    if (::listen(m_listener, 4096) != 0) return fail("listen");
    socklen_t length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0) return fail("epoll_create1");
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_listener;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listener, &event);
    std::printf("ludo-bare-relay ready: rooms 127.0.0.1:%u\n", ntohs(address.sin_port));
    std::fflush(stdout);
    return true;
  }

  void run() {
    std::vector<epoll_event> events(1024);
    for (;;) {
      const int count = epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), -1);
      if (count < 0) {
        if (errno == EINTR) continue;
        fail("epoll_wait");
        return;
      }
      for (int i = 0; i < count; ++i) {
        const int fd = events[static_cast<std::size_t>(i)].data.fd;
        const std::uint32_t what = events[static_cast<std::size_t>(i)].events;
        if (fd == m_listener) {
          acceptAll();
          continue;
        }
        Connection* c = find(fd);
        if (!c) continue;  // closed earlier in this turn, with its partner
        if (what & EPOLLOUT) flush(*c);
        if ((what & (EPOLLIN | EPOLLHUP | EPOLLERR)) && find(fd)) readFrom(*c);
      }
      // Every frame of this turn leaves in one write per connection.
      for (int fd : m_dirty)
        if (Connection* c = find(fd); c && c->dirty) flush(*c);
      m_dirty.clear();
    }
  }

 private:
  bool fail(const char* what) {
    std::fprintf(stderr, "ludo-bare-relay: %s: %s\n", what, std::strerror(errno));
    return false;
  }

  Connection* find(int fd) {
    if (fd < 0 || static_cast<std::size_t>(fd) >= m_connections.size()) return nullptr;
    return m_connections[static_cast<std::size_t>(fd)].get();
  }

  void acceptAll() {
    for (;;) {
      const int fd = accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno != EAGAIN && errno != EINTR) fail("accept4");  // out of files: the client sees it
        return;
      }
      const int yes = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      if (static_cast<std::size_t>(fd) >= m_connections.size())
        m_connections.resize(static_cast<std::size_t>(fd) + 1);
      auto c = std::make_unique<Connection>();
      c->fd = fd;
      m_connections[static_cast<std::size_t>(fd)] = std::move(c);
      // Registered once for its whole life; EPOLLOUT only while a write is cut short.
      epoll_event event{};
      event.events = EPOLLIN;
      event.data.fd = fd;
      epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
    }
  }

  void readFrom(Connection& c) {
    std::uint8_t* data = m_scratch;
    const ssize_t got = read(c.fd, m_scratch, sizeof m_scratch);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return close(c);
    if (got < 0) return;
    std::size_t size = static_cast<std::size_t>(got);
    if (!c.in.empty()) {  // the rest of a frame: joined to what came before
      c.in.insert(c.in.end(), m_scratch, m_scratch + size);
      data = c.in.data();
      size = c.in.size();
    }
    const std::size_t used = c.open ? frames(c, data, size) : handshake(c, data, size);
    if (!find(c.fd)) return;  // closed on the way
    if (used == SIZE_MAX) return close(c);
    if (c.in.empty()) {
      c.in.assign(data + used, data + size);
    } else {
      c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(used));
    }
  }

  // The HTTP upgrade: bytes used, 0 while incomplete, SIZE_MAX to close.
  std::size_t handshake(Connection& c, const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t end = text.find("\r\n\r\n");
    if (end == std::string_view::npos) return size > kMaxRequestBytes ? SIZE_MAX : 0;
    const std::string_view key = headerValue(text.substr(0, end + 2), "Sec-WebSocket-Key");
    if (key.empty()) return SIZE_MAX;
    const std::string reply =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        acceptKey(key) + "\r\n\r\n";
    queue(c, reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size());
    c.open = true;
    if (m_waiting < 0) {
      m_waiting = c.fd;
    } else {
      c.partner = m_waiting;
      find(m_waiting)->partner = c.fd;
      m_waiting = -1;
    }
    const std::size_t used = end + 4;
    return used + frames(c, data + used, size - used);
  }

  // The whole frames in data, each sent on to the partner unmasked: bytes used, SIZE_MAX to close.
  std::size_t frames(Connection& c, const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    while (size - at >= 2) {
      const std::uint8_t first = data[at];
      const bool masked = (data[at + 1] & 0x80) != 0;
      std::uint64_t length = data[at + 1] & 0x7F;
      std::size_t header = 2;
      if (length == 126) {
        if (size - at < 4) break;
        length = (std::uint64_t{data[at + 2]} << 8) | data[at + 3];
        header = 4;
      } else if (length == 127) {
        if (size - at < 10) break;
        length = 0;
        for (int i = 0; i < 8; ++i) length = (length << 8) | data[at + 2 + static_cast<std::size_t>(i)];
        header = 10;
      }
      if (!masked || length > (1u << 24)) return SIZE_MAX;  // a client masks; nothing here is that large
      if (size - at < header + 4 + length) break;
      const std::uint8_t* mask = data + at + header;
      const std::uint8_t* payload = mask + 4;
      const std::uint8_t opcode = first & 0x0F;
      if (opcode == kOpClose) return SIZE_MAX;
      Connection* to = opcode == kOpPing ? &c : find(c.partner);
      if (opcode != kOpPong && to)
        forward(*to, opcode == kOpPing ? static_cast<std::uint8_t>(0x80 | kOpPong) : first, mask, payload,
                static_cast<std::size_t>(length));
      at += header + 4 + static_cast<std::size_t>(length);
    }
    return at;
  }

  // One frame into the connection's output: the server's unmasked header, then the payload unmasked.
  void forward(Connection& to, std::uint8_t first, const std::uint8_t* mask, const std::uint8_t* payload,
               std::size_t length) {
    std::uint8_t header[10];
    std::size_t headerSize = 2;
    header[0] = first;
    if (length < 126) {
      header[1] = static_cast<std::uint8_t>(length);
    } else if (length < 65536) {
      header[1] = 126;
      header[2] = static_cast<std::uint8_t>(length >> 8);
      header[3] = static_cast<std::uint8_t>(length);
      headerSize = 4;
    } else {
      header[1] = 127;
      for (int i = 0; i < 8; ++i)
        header[2 + i] = static_cast<std::uint8_t>(std::uint64_t{length} >> (56 - 8 * i));
      headerSize = 10;
    }
    queue(to, header, headerSize);
    const std::size_t start = to.out.size();
    to.out.resize(start + length);
    for (std::size_t i = 0; i < length; ++i) to.out[start + i] = payload[i] ^ mask[i & 3];
  }

  void queue(Connection& to, const std::uint8_t* bytes, std::size_t size) {
    to.out.insert(to.out.end(), bytes, bytes + size);
    if (!std::exchange(to.dirty, true)) m_dirty.push_back(to.fd);
  }

  void flush(Connection& c) {
    c.dirty = false;
    while (c.outSent < c.out.size()) {
      const ssize_t wrote = write(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0 && errno == EAGAIN) break;
      if (wrote < 0) return close(c);
      c.outSent += static_cast<std::size_t>(wrote);
    }
    const bool blocked = c.outSent < c.out.size();
    if (!blocked) {
      c.out.clear();
      c.outSent = 0;
    }
    if (blocked != c.waitingToWrite) {
      c.waitingToWrite = blocked;
      epoll_event event{};
      event.events = EPOLLIN | (blocked ? EPOLLOUT : 0u);
      event.data.fd = c.fd;
      epoll_ctl(m_epoll, EPOLL_CTL_MOD, c.fd, &event);
    }
  }

  // A connection gone takes its partner with it: the pair was one room.
  void close(Connection& c) {
    const int fd = c.fd;
    const int partner = c.partner;
    if (m_waiting == fd) m_waiting = -1;
    ::close(fd);
    m_connections[static_cast<std::size_t>(fd)].reset();
    if (Connection* other = find(partner)) {
      other->partner = -1;
      close(*other);
    }
  }

  int m_listener = -1;
  int m_epoll = -1;
  int m_waiting = -1;                                      // a connection open without a partner yet
  std::vector<std::unique_ptr<Connection>> m_connections;  // by file descriptor
  std::vector<int> m_dirty;                                // connections written to this turn
  std::uint8_t m_scratch[65536];
};

}  // namespace

int main(int argc, char** argv) {
  std::uint16_t port = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--port" && i + 1 < argc) {
      port = static_cast<std::uint16_t>(std::atoi(argv[++i]));
    } else if (flag == "--help" || flag == "-h") {
      std::printf("usage: ludo-bare-relay [--port N]\n");
      return 0;
    }
    // ludo-netbench passes the server's own flags too; they mean nothing here.
  }
  auto relay = std::make_unique<Relay>();
  if (!relay->listen(port)) return 1;
  relay->run();
  return 0;
}
