// Writes one valid message of every kind into the directory given, as the
// fuzzer's starting corpus, so it begins from the shapes the services read.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ludo/wire/Codec.hpp"

using namespace ludo::wire;

namespace {

// Builds sample messages by hand, encodes each and stores the bytes in a file of its own. The
// samples come in four groups, client and server messages of rooms and of chat, and each group
// goes through the encode of its own namespace. This counter is shared by all of them: it numbers
// the files and ends as the total that is printed. The fuzzer offers every input to all four
// decoders, so a seed needs no mark of its group.
int g_written = 0;

void write(const std::filesystem::path& dir, const Bytes& bytes) {
  // Names run seed0, seed1 and so on across all groups, so no group overwrites another, while a
  // second run replaces the files of the first. Binary mode keeps the bytes from being changed by
  // newline translation.
  std::ofstream out(dir / ("seed" + std::to_string(g_written++)), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_wire_seeds <corpus directory>\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  // A directory that already exists is not an error here, so the tool can be run again on the same
  // corpus.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }

  // Mixes integer, string, boolean, fractional and list values, with one list nested in another,
  // so the seeds reach the recursive part of the value encoding. The room options and the
  // JoinedRoom sample share this map.
  PropertyMap props{{"Player", 1},
                    {"NickName1", "Guest42"},
                    {"Let's Play", false},
                    {"f", 0.5},
                    {"list", ValueList{1, "a", ValueList{true}}}};
  rooms::RoomOptions options{true, true, 2, props};
  rooms::PlayerInfo player{1, "Guest42", "Guest42"};
  rooms::ObjectInfo object{1001, 1, "dice", 0, Pose{1, 2, 0, 90}, {}};

  // Naming the element type converts every sample to ClientMessage, so one loop can hold different
  // kinds and pass them to the same encode. A new message kind needs an entry here to get a seed.
  // These 16 become seed0 to seed15.
  for (const rooms::ClientMessage& m : std::initializer_list<rooms::ClientMessage>{
           rooms::Hello{1, "ludo", "0.1", "u-0123456789abcdef", "Guest42",
                        "0123456789abcdef0123456789abcdef"},
           rooms::AskMatchOutcome{9, "m-0123456789abcdef"},
           rooms::JoinLobby{2, "kkkk", LobbyType::Default},
           rooms::LeaveLobby{3},
           rooms::CreateRoom{4, "1234", options, {}},
           rooms::JoinRoom{5, "1234", {"Guest7"}},
           rooms::JoinOrCreateRoom{6, "1234", options, {}},
           rooms::LeaveRoom{7, true},
           rooms::SetRoomProperties{8, {{"Player", 3}}, {{"Player", 1}}},
           rooms::SetRoomFlags{9, false, std::nullopt},
           rooms::SetNickName{10, "Guest42"},
           rooms::LoadLevel{11, 1},
           rooms::Instantiate{12, 1001, "dice", 0, Pose{1, 2, 0, 0}, {7}},
           rooms::DestroyObject{13, 1001},
           rooms::RemoteCall{14, 1001, "DiceAnimationStart", RpcTarget::All, {6}},
           rooms::StreamState{15, 1001, {"Blue_1"}},
       })
    write(dir, rooms::encode(m));

  // The null value under "gone" adds the one kind of value that the shared property map lacks.
  for (const rooms::ServerMessage& m : std::initializer_list<rooms::ServerMessage>{
           Welcome{1, "Guest42"},
           Error{5, 13, ErrorCode::RoomFull, "room full"},
           Ack{8, 16},
           rooms::JoinedLobby{2, "kkkk", LobbyType::Default},
           rooms::LeftLobby{3},
           rooms::RoomList{true, {{"1234", 1, 2, true, false}}},
           rooms::JoinedRoom{6, true, {"1234", "kkkk", true, true, 2, 1, 1, {player}, props, 1}},
           rooms::LeftRoom{7},
           rooms::PlayerEntered{player},
           rooms::PlayerLeft{2, LeaveReason::TimedOut},
           rooms::MasterSwitched{2},
           rooms::PropertiesChanged{1, {{"Player", 3}, {"gone", nullptr}}},
           rooms::RoomFlagsChanged{1, false, true},
           rooms::NickChanged{1, "Guest42"},
           rooms::LevelLoaded{1, 1},
           rooms::ObjectCreated{object},
           rooms::ObjectDestroyed{1001},
           rooms::RemoteCallReceived{1, 1001, "MoveNotIsMineToken", {5}},
           rooms::StreamStateReceived{1, 1001, {"Green_1"}},
           rooms::RoomElsewhere{4, "KQ7Z", "ws://10.0.0.2:7440"},
       })
    write(dir, rooms::encode(m));

  for (const chat::ClientMessage& m : std::initializer_list<chat::ClientMessage>{
           chat::Hello{1, "ludo", "0.1", "u-0123456789abcdef", "0123456789abcdef0123456789abcdef"},
           chat::Subscribe{2, {"1234"}, -1, 0},
           chat::Unsubscribe{3, {"1234"}},
           chat::Publish{4, "1234", "hello"},
       })
    write(dir, chat::encode(m));

  // Welcome appears among the room messages too, but here it is encoded as a chat message, which
  // is a separate path for the fuzzer to start from.
  for (const chat::ServerMessage& m : std::initializer_list<chat::ServerMessage>{
           Welcome{1, "Guest42"},
           chat::Subscribed{2, {"1234"}},
           chat::Unsubscribed{3, {"1234"}},
           chat::ChatMessages{"1234", 1, {"Guest42", "Guest7"}, {"hi", "smile"}},
       })
    write(dir, chat::encode(m));

  // With the lists above the count is 16 + 20 + 4 + 4 = 44.
  std::printf("wrote %d seeds to %s\n", g_written, dir.c_str());
  return 0;
}
