// Real games meeting through the real server by the menu's taps.
#include "GameProcess.hpp"

namespace ludo::e2e {
namespace {

const std::string kCreated = std::string(kOnlinePanel) + "/CreatedSuccessPanel";
const std::string kJoined = std::string(kOnlinePanel) + "/JoinedSuccessPanel";

TEST_F(OnlineGames, TwoGamesMeetByCodeAndBothLoadTheMatch) {
  auto [creator, joiner] = meetInRoom();
  EXPECT_TRUE(creator->active(kCreated));
  EXPECT_FALSE(creator->active(kOnlinePanel + std::string("/Panel")));
  EXPECT_TRUE(joiner->active(kJoined));
  std::string code = creator->status("room");
  EXPECT_EQ(creator->text(kCreated + "/RoomCode"), code);
  EXPECT_EQ(joiner->text(kJoined + "/RoomCode"), code);
  EXPECT_EQ(creator->text(kCreated + "/PlayerCount"), "Players in your game = 1");
  EXPECT_EQ(joiner->text(kJoined + "/PlayerCount"), "Players in your game = 1");
  EXPECT_EQ(creator->status("seat"), 1);
  EXPECT_EQ(joiner->status("seat"), 3);
  EXPECT_EQ(joiner->ok("online get seat"), 3) << "the shared online state knows it too";

  creator->ok("tap \"" + kCreated + "/Start\"");
  for (GameProcess* g : {creator, joiner}) g->ok("room await phase=Match scene=1 match=1");
}

TEST_F(OnlineGames, BadCodesAndAFullRoomGetClearMessagesAndNoSeat) {
  auto [creator, joiner] = meetInRoom();
  std::string code = creator->status("room");
  GameProcess& third = game("cid", 33);
  openOnlinePanel(third);
  struct Case {
    std::string typed;
    std::string message;
  };
  for (const Case& c : {Case{"", "Type your friend's room code"}, Case{"12a4", "A room code is four digits"},
                        Case{code, "Room " + code + " is full"}}) {
    third.ok("type \"" + std::string(kOnlinePanel) + "/Panel/room_code\" \"" + c.typed + "\"");
    third.ok("tap \"" + std::string(kOnlinePanel) + "/Panel/Join\"");
    third.ok("room await \"notice=" + c.message + "\" phase=Lobby seat=0");
    EXPECT_EQ(third.text("Canvas/MessageBox/Message"), c.message) << "the menu's message line";
    EXPECT_TRUE(third.active(kOnlinePanel + std::string("/Panel"))) << "the create panel stays up";
  }
  EXPECT_EQ(creator->status("players"), 2);
}

}  // namespace
}  // namespace ludo::e2e
