// Two (and three) real games meeting through the real server.
#include "GameProcess.hpp"

namespace ludo::e2e {
namespace {

TEST_F(OnlineGames, TwoGamesMeetByCodeAndBothLoadTheMatch) {
  auto [creator, joiner] = meetInRoom(4711);
  EXPECT_EQ(creator->ok("room status")["seat"], 1);
  EXPECT_EQ(joiner->ok("room status")["seat"], 3);
  creator->ok("room start");
  for (GameProcess* g : {creator, joiner}) g->ok("room await phase=Match scene=1 match=1");
}

TEST_F(OnlineGames, AThirdGameIsRefusedFromAFullRoom) {
  auto [creator, joiner] = meetInRoom(4712);
  GameProcess& third = game("cid", 33);
  third.ok("room connect cid");
  third.ok("room await phase=Lobby");
  third.ok("room join 4712");
  third.ok("room await \"notice=Room 4712 is full\" phase=Lobby seat=0");
  EXPECT_EQ(creator->ok("room status")["players"], 2);
}

}  // namespace
}  // namespace ludo::e2e
