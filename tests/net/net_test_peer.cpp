// A separate process holding a rooms client in a room, for tests that kill
// or freeze it: net_test_peer <port> <name> <room>. It prints "in room"
// once inside and then services its client until killed.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "ludo/net/RoomsClient.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: net_test_peer <rooms port> <name> <room>\n");
    return 2;
  }
  ludo::net::ClientSettings settings;
  settings.port = static_cast<std::uint16_t>(std::stoi(argv[1]));
  settings.appVersion = "0.1";
  ludo::net::RoomsClient client(settings);
  const std::string room = argv[3];
  bool announced = false;
  bool asked = false;
  client.setNickName(argv[2]);
  client.connect();  // a new device: the service issues its identity
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    client.service();
    if (client.isConnectedAndReady() && !asked) {
      ludo::net::RoomOptions options;
      options.maxPlayers = 2;
      asked = client.joinOrCreateRoom(room, options);
    }
    if (client.inRoom() && !announced) {
      std::printf("in room\n");
      std::fflush(stdout);
      announced = true;
    }
    if (client.state() == ludo::net::ClientState::Disconnected && asked) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}
