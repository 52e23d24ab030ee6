// A rooms client given several nodes: the ones that refuse or stay silent are passed over, and
// when none answers the client says what each one did.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/net/NetHarness.hpp"

namespace ludo::testing {
namespace {

// A loopback socket on a free port: listening but never accepting (the connection is taken by
// the system, then nothing answers the WebSocket handshake), or closed again at once (refused).
class LoopbackPort {
 public:
  explicit LoopbackPort(bool listen) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), size), 0);
    EXPECT_EQ(::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &size), 0);
    m_port = ntohs(addr.sin_port);
    if (listen) {
      EXPECT_EQ(::listen(m_fd, 8), 0);
      EXPECT_EQ(::fcntl(m_fd, F_SETFL, O_NONBLOCK), 0);
    } else {
      close();
    }
  }
  ~LoopbackPort() { close(); }
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;
  std::uint16_t port() const { return m_port; }
  // How many connections reached the listening socket since the last call.
  int arrivals() {
    int n = 0;
    while (true) {
      int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK);
      if (fd < 0) return n;
      ::close(fd);
      ++n;
    }
  }

 private:
  void close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }
  int m_fd;
  std::uint16_t m_port = 0;
};

class AddressList : public NetHarness {};

TEST_F(AddressList, ARefusingAndASilentNodeArePassedOverAndTheOneThatAnsweredIsKept) {
  LoopbackPort refusing(false), silent(true);
  net::ClientSettings settings = roomsSettings();
  settings.port = refusing.port();
  settings.connectTimeout = 300ms;
  settings.fallbacks = {{"127.0.0.1", silent.port()}, {"127.0.0.1", server.roomsPort()}};
  rooms.push_back(std::make_unique<RoomsPeer>(settings));
  RoomsPeer& peer = *rooms.back();
  ASSERT_TRUE(peer.client.connect());
  ASSERT_TRUE(pumpUntil([&] { return peer.client.isConnectedAndReady(); })) << peer.client.closeReason();
  EXPECT_EQ(peer.client.addressIndex(), 2u);
  EXPECT_EQ(silent.arrivals(), 1);
  EXPECT_EQ(peer.log.count("connectedToMaster"), 1) << "the nodes passed over are not the game's business";

  // the next connection goes to the node that answered, at once
  const std::string userId = peer.client.userId(), token = peer.client.token();
  peer.client.disconnect();
  ASSERT_TRUE(pumpUntil([&] { return peer.client.state() == net::ClientState::Disconnected; }));
  ASSERT_TRUE(peer.client.connect(userId, token));
  ASSERT_TRUE(pumpUntil([&] { return peer.client.isConnectedAndReady(); })) << peer.client.closeReason();
  EXPECT_EQ(peer.client.userId(), userId);
  EXPECT_EQ(peer.client.addressIndex(), 2u);
  EXPECT_EQ(silent.arrivals(), 0) << "the silent node was tried again";
}

TEST_F(AddressList, NoNodeAnsweringEndsInOneConnectFailedNamingEach) {
  LoopbackPort refusing(false), silent(true);
  net::ClientSettings settings = roomsSettings();
  settings.port = refusing.port();
  settings.connectTimeout = 300ms;
  settings.fallbacks = {{"127.0.0.1", silent.port()}};
  rooms.push_back(std::make_unique<RoomsPeer>(settings));
  RoomsPeer& peer = *rooms.back();
  ASSERT_TRUE(peer.client.connect());
  ASSERT_TRUE(pumpUntil([&] { return peer.client.state() == net::ClientState::Disconnected; }));
  EXPECT_EQ(peer.log.events, std::vector<std::string>{"disconnected:could not connect"});
  const std::string& why = peer.client.closeReason();
  EXPECT_NE(why.find("127.0.0.1:" + std::to_string(refusing.port()) + ": "), std::string::npos) << why;
  EXPECT_NE(why.find("127.0.0.1:" + std::to_string(silent.port()) + ": WebSocket handshake failed"),
            std::string::npos)
      << why;
  EXPECT_EQ(peer.client.addressIndex(), 0u) << "the next try starts where this one did";
}

}  // namespace
}  // namespace ludo::testing
