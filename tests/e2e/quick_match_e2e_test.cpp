// Quick matches between real games through the real server, by taps on the
// online panel's PLAY NOW: strangers at one stake and size are paired first
// come, first served and their match starts by itself; one who cancels is
// left out; one nobody plays with is offered the computer after 30 s and
// plays it offline with nothing at stake.
#include <algorithm>
#include <set>

#include "tests/e2e/GameProcess.hpp"

namespace ludo::e2e {
namespace {

const std::string kQuick = std::string(kOnlinePanel) + "/QuickMatchPanel";

// From the online panel to a search at `stake` for `players`, by taps.
void playNow(GameProcess& g, int stake, int players) {
  g.ok("tap \"" + std::string(kOnlinePanel) + "/Panel/PlayNow\"");
  g.ok("tap \"" + kQuick + "/Choosing/Stake" + std::to_string(stake) + "\"");
  g.ok("tap \"" + kQuick + "/Choosing/Size" + std::to_string(players) + "\"");
  g.ok("tap \"" + kQuick + "/Choosing/PlayNow\"");
}

// Lets every game run until each holds `condition`: partners found enter their room only while
// their games run, so they are run by turns rather than one after another.
void awaitAll(const std::vector<GameProcess*>& games, const std::string& condition,
              std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<GameProcess*> waiting = games;
  while (!waiting.empty() && std::chrono::steady_clock::now() < deadline)
    std::erase_if(waiting, [&](GameProcess* g) {
      return g->send("room await " + condition + " 0.1").value("ok", false);
    });
  for (GameProcess* g : waiting) ADD_FAILURE() << g->name() << " never held " << condition;
}

class QuickMatchGames : public OnlineGames {
 protected:
  GameProcess& atOnlinePanel(const std::string& userId, std::uint64_t seed) {
    GameProcess& g = game(userId, seed);
    openOnlinePanel(g);
    return g;
  }
};

TEST_F(QuickMatchGames, TwoStrangersArePairedACancelIsLeftOutAndOneAloneIsOfferedTheComputer) {
  GameProcess& dan = atOnlinePanel("dan", 4);
  GameProcess& ann = atOnlinePanel("ann", 1);
  GameProcess& bob = atOnlinePanel("bob", 2);
  GameProcess& cid = atOnlinePanel("cid", 3);

  // one looks at 500 and finds nobody for now
  playNow(cid, 500, 2);
  cid.ok("room await phase=Searching quickMatch=true");
  EXPECT_EQ(cid.text(kQuick + "/Searching/Looking"), "Looking for players... 0:00");
  EXPECT_EQ(cid.text(kQuick + "/Searching/Stake"), "2 PLAYERS  /  WIN +500  /  LOSE -500");
  cid.ok("wait 7");
  EXPECT_EQ(cid.text(kQuick + "/Searching/Looking"), "Looking for players... 0:07");
  EXPECT_FALSE(cid.active(kQuick + "/Searching/Offer")) << "not yet";

  // the first at 100 gives up before anyone comes; the next two are paired and play
  playNow(dan, 100, 2);
  dan.ok("room await phase=Searching");
  dan.ok("tap \"" + kQuick + "/Searching/Cancel\"");
  dan.ok("room await phase=Lobby quickMatch=false");
  dan.ok("room run 0.5");  // the cancel reaches the server before anyone else asks
  EXPECT_TRUE(dan.active(kQuick + "/Choosing")) << "back to choosing";
  playNow(ann, 100, 2);
  ann.ok("room await phase=Searching");
  playNow(bob, 100, 2);
  awaitAll({&ann, &bob}, "phase=Match scene=1 match=1");
  for (GameProcess* g : {&ann, &bob}) g->ok("match await started=true 20");
  // seated by the order they entered the room: Blue and Green, whoever came in first
  const json annStatus = ann.ok("match status");
  const json bobStatus = bob.ok("match status");
  EXPECT_EQ(std::set<int>({annStatus["seat"].get<int>(), bobStatus["seat"].get<int>()}),
            (std::set<int>{1, 3}));
  EXPECT_EQ(annStatus["otherUserId"], "bob");
  EXPECT_EQ(bobStatus["otherUserId"], "ann");
  EXPECT_EQ(ann.text("Canvas/Stake"), "WIN +100  /  LOSE -100");
  EXPECT_EQ(dan.status("phase"), "Lobby") << "the one who cancelled plays nobody";

  // 30 s without partners: the computer instead, offline, with nothing at stake
  cid.ok("wait 24");
  EXPECT_TRUE(cid.active(kQuick + "/Searching/Offer"));
  EXPECT_EQ(cid.text(kQuick + "/Searching/Offer/NoPlayers"), "No players found yet");
  cid.ok("tap \"" + kQuick + "/Searching/Offer/PlayComputer\"");
  cid.ok("frames 2");
  EXPECT_EQ(cid.status("scene"), 1);
  EXPECT_EQ(cid.status("phase"), "Lobby") << "no room: the match is the computer's";
  EXPECT_EQ(cid.ok("game get mode"), "Bot");
  EXPECT_EQ(cid.ok("game get seatCount"), 2);
  EXPECT_EQ(cid.prefInt("coin"), 1000) << "nothing at stake against the computer";
}

TEST_F(QuickMatchGames, FourStrangersAtFiveHundredMeetInOneMatch) {
  std::vector<GameProcess*> four;
  const char* users[] = {"ann", "bob", "cid", "dan"};
  for (int i = 0; i < 4; ++i) four.push_back(&atOnlinePanel(users[i], i + 1));
  for (GameProcess* g : four) {
    playNow(*g, 500, 4);
    g->ok("room await quickMatch=true");
  }
  awaitAll(four, "phase=Match scene=1 match=1");
  std::vector<int> seats;
  for (GameProcess* g : four) {
    g->ok("match await started=true 20");
    const json st = g->ok("match status");
    seats.push_back(st["seat"].get<int>());
    EXPECT_EQ(st["players"].size(), 4u) << g->name();
    EXPECT_EQ(g->text("Canvas/Stake"), "WIN +1500  /  LOSE -500") << g->name();
  }
  std::sort(seats.begin(), seats.end());
  EXPECT_EQ(seats, (std::vector<int>{1, 2, 3, 4})) << "every colour seated once, by the order of entering";
  EXPECT_EQ(four[0]->status("room"), four[3]->status("room"));
}

}  // namespace
}  // namespace ludo::e2e
