// Finishing: places, badges and the result panel for each mode and seat
// count; leaving the match and the stake; the rating panel.
#include "engine/core/Ui.h"
#include "game/core/PlayTimeBadge.h"
#include "game/ludo/MatchExtras.h"
#include "tests/game/ludo/MatchFixture.h"

namespace test {
namespace {

using game::Colour;
using game::GameMode;
using game::MatchConfig;
using game::MatchProgress;

class LudoEnd : public MatchFixture {
 protected:
  bool panelShown() { return gm().resultPanel->activeSelf(); }
  std::string badgeOf(const std::string& colour) {
    auto* b = setup().placeBadges[game::ludo::seatOfColour(colour) - 1].get();
    return b && b->enabled ? b->sprite : std::string();
  }
  std::string title() { return world->findByPath("WinPanel/Rank 1")->getComponent<engine::Text>()->text; }
};

struct EndCase {
  Match match;
  std::vector<std::string> finishers;
  std::vector<bool> panelAfter;                     // the result panel up after each finisher
  std::vector<std::string> places;                  // the colours of rank_, first place first
  std::vector<std::pair<std::string, int>> badges;  // colour and the place its corner shows
  int wins, loss;
  bool endGame;
};

TEST_F(LudoEnd, PlacesBadgesAndTheResultByModeAndSeatCount) {
  const EndCase cases[] = {
      {{"Local", 2, "Blue"}, {"Blue"}, {true}, {"Blue", "Green"}, {{"Blue", 1}, {"Green", 2}}, 0, 0, false},
      {{"Local", 4, "Blue"},
       {"Green", "Blue", "Red"},
       {false, false, true},
       {"Green", "Blue", "Red", "Yellow"},
       {{"Green", 1}, {"Blue", 2}, {"Red", 3}, {"Yellow", 4}},
       0,
       0,
       false},
      {{"Local", 3, "Blue"},
       {"Red", "Green"},
       {false, true},
       {"Red", "Green", "Blue"},
       {{"Red", 1}, {"Green", 2}, {"Blue", 3}},
       0,
       0,
       false},
      {{"Bot", 4, "Blue"}, {"Blue"}, {true}, {"Blue", "Yellow"}, {{"Blue", 1}}, 1, 0, true},
      {{"Bot", 4, "Blue"}, {"Yellow"}, {true}, {"Yellow", "Blue"}, {{"Yellow", 1}, {"Blue", 2}}, 0, 1, false},
      // each badge goes to the colour given that place, not to the seat whose turn it is
      {{"Bot", 3, "Blue"},
       {"Green"},
       {true},
       {"Green", "Blue", "Red"},
       {{"Green", 1}, {"Blue", 2}, {"Red", 3}},
       0,
       1,
       false},
      {{"Bot", 2, "Blue"}, {"Green"}, {true}, {"Green", "Blue"}, {{"Green", 1}}, 0, 1, false},
      {{"challange", 2, "Green"},
       {"Green"},
       {true},
       {"Green", "Blue"},
       {{"Green", 1}, {"Blue", 2}},
       1,
       0,
       true},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.match.mode + " " + std::to_string(c.match.seats) + " first " + c.finishers[0]);
    SetUp();
    start(c.match);
    noForcedSix();
    for (size_t i = 0; i < c.finishers.size(); ++i) {
      finishColour(c.finishers[i]);
      EXPECT_EQ(panelShown(), c.panelAfter[i]) << "after " << c.finishers[i];
      EXPECT_TRUE(gm().seatFinished(game::ludo::seatOfColour(c.finishers[i])));
    }
    std::vector<std::string> places;
    for (int seat : gm().places()) places.push_back(game::ludo::colourOfSeat(seat));
    EXPECT_EQ(places, c.places);
    // the badges show the match's own ranking (a four-seat computer match its first two)
    const std::vector<int>& ranking = model().state().places;
    EXPECT_EQ(gm().places(), std::vector<int>(ranking.begin(), ranking.begin() + gm().places().size()));
    for (auto& [colour, place] : c.badges)
      EXPECT_EQ(badgeOf(colour), "badges/" + std::to_string(place)) << colour;
    EXPECT_EQ(
        title(), "PLAYER " + [&] {
          std::string u = c.finishers[0];
          for (char& ch : u) ch = static_cast<char>(std::toupper(ch));
          return u;
        }() + " WINS");
    EXPECT_EQ(store.getInt(game::keys::wins), c.wins);
    EXPECT_EQ(store.getInt(game::keys::losses), c.loss);
    EXPECT_EQ(MatchProgress::mainPlayerWon, c.endGame);
  }
}

TEST_F(LudoEnd, ResultPanelCoversTheBoard) {
  start({"Local", 2, "Blue"});
  noForcedSix();
  audio.clear();
  finishColour("Blue");
  ASSERT_TRUE(panelShown());
  auto* result = gm().resultPanel->getComponent<game::ResultPanel>();
  EXPECT_TRUE(result->background->activeSelf());
  EXPECT_EQ(result->canvas->sortingOrder, 100);
  EXPECT_FALSE(result->centre->activeSelf());
  EXPECT_TRUE(result->advertPanel->activeSelf());
  for (auto& t : result->tokens) EXPECT_FALSE(t->activeSelf());
  EXPECT_GE(audio.playCount("sounds/home"), 2u);  // the token's and the panel's
  // the celebration: "winZon" shows its pieces, the other effects wander the screen
  engine::GameObject* zone = world->findByPath("WinPanel/winZon");
  for (auto& piece : zone->children()) EXPECT_TRUE(piece->activeSelf());
  engine::GameObject* effect = world->findByPath("WinPanel/Effect 1");
  run(1.1);
  engine::Vec3 p = effect->transform().position();
  EXPECT_FALSE(p.x == 0 && p.y == 0);
}

TEST_F(LudoEnd, NothingPlaysOnBehindTheResult) {
  // Once the first finisher has decided a computer match, no seat is left with a turn: no dice
  // waits or rolls behind the result, and the result is counted once.
  start({"Bot", 2, "Blue"});
  noForcedSix();
  finishColour("Blue");
  ASSERT_TRUE(panelShown());
  EXPECT_TRUE(model().over());
  EXPECT_EQ(player(), 0);
  const int greenRolls = rollsMade(3);
  run(3);
  EXPECT_EQ(rollsMade(3), greenRolls);
  for (int s : {1, 3}) EXPECT_FALSE(diceObject(s).activeSelf()) << s;
  EXPECT_EQ(gm().places(), (std::vector<int>{1, 3}));
  EXPECT_EQ(store.getInt(game::keys::wins), 1);
}

struct LeaveCase {
  std::string mode;
  bool decided;
  int coins, price, after;
};

TEST_F(LudoEnd, AComputerMatchHoldsItsStakeFromTheStartAndPaysAWinOnce) {
  const LeaveCase cases[] = {
      {"Bot", true, 500, 100, 600},       {"Bot", false, 500, 100, 400},
      {"challange", false, 50, 100, -50},  // a lost stake can leave the wallet below zero
      {"challange", true, 50, 250, 300},  {"Local", false, 500, 100, 500},
      {"Local", true, 500, 100, 500},
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.mode + (c.decided ? " won" : " not won"));
    SetUp();
    store.setInt(game::keys::coins, c.coins);
    store.setInt(game::keys::rating, 1);  // already rated: the back button asks about leaving
    start({c.mode, 2, "Blue", true, c.price});
    const bool staked = c.mode != "Local";
    EXPECT_EQ(store.getInt(game::keys::coins), staked ? c.coins - c.price : c.coins) << "held at the start";
    if (c.decided) finishColour("Blue");  // the main player's four tokens reach the centre
    EXPECT_EQ(store.getInt(game::keys::coins), c.after) << "settled when the match is decided";
    click("Canvas/BackButton");
    EXPECT_TRUE(setup().backPanel->activeSelf());
    click("Canvas/BackPanel/Yes");
    world->notifyQuit();  // quitting as the scene goes settles nothing more
    world->step(kFrame);
    EXPECT_EQ(store.getInt(game::keys::coins), c.after);
    EXPECT_EQ(world->activeSceneIndex(), game::kMenuScene);
  }
}

TEST_F(LudoEnd, TheWinOrLossIsCountedWithTheCoinsOfTheDecisionNotByThePanel) {
  struct Case {
    int seats;
    const char* first;
    int wins, loss, coins;
  };
  for (const Case& c : {Case{2, "Blue", 1, 0, 600}, Case{4, "Yellow", 0, 1, 400}}) {
    SCOPED_TRACE(std::string(c.first) + " first of " + std::to_string(c.seats));
    SetUp();
    store.setInt(game::keys::coins, 500);
    start({"challange", c.seats, "Blue", true, 100});
    // a kill between the decision and the panel's frame must not keep the coins without the count
    gm().resultPanel = {};
    finishColour(c.first);
    EXPECT_EQ(store.getInt(game::keys::wins), c.wins);
    EXPECT_EQ(store.getInt(game::keys::losses), c.loss);
    EXPECT_EQ(store.getInt(game::keys::coins), c.coins);
  }
}

TEST_F(LudoEnd, QuittingMidMatchCostsTheStake) {
  store.setInt(game::keys::coins, 300);
  start({"Bot", 4, "Blue", true, 100});
  run(1);
  world->notifyQuit();
  EXPECT_EQ(store.getInt(game::keys::coins), 200);
}

TEST_F(LudoEnd, TheBackKeyOpensAndClosesTheLeaveQuestionAndGoesHomeFromTheResult) {
  auto back = [&] {
    world->backKey();
    world->step(kFrame);
  };
  start({});
  back();
  EXPECT_TRUE(setup().ratePanel->activeSelf()) << "not rated yet: the rating invitation first";
  back();
  EXPECT_FALSE(setup().ratePanel->activeSelf()) << "the back key closes it again";
  store.setInt(game::keys::rating, 1);
  back();
  EXPECT_TRUE(setup().backPanel->activeSelf());
  back();
  EXPECT_FALSE(setup().backPanel->activeSelf());
  EXPECT_EQ(world->activeSceneIndex(), game::kMatchScene);
  // over the result panel the back key goes home, as the panel's button does
  finishColour("Blue");
  ASSERT_TRUE(world->findByPath("WinPanel")->activeSelf());
  back();
  world->step(kFrame);
  EXPECT_EQ(world->activeSceneIndex(), game::kMenuScene);
}

TEST_F(LudoEnd, RatingOpensTheStorePageAndThenAsksAboutLeaving) {
  start({});
  click("Canvas/BackButton");
  EXPECT_TRUE(setup().ratePanel->activeSelf());  // not rated yet
  click("Canvas/RatePanel/Rate");
  ASSERT_EQ(platform->links.size(), 1u);
  EXPECT_EQ(platform->links[0], game::MatchSetup::kStorePage);
  EXPECT_EQ(store.getInt(game::keys::rating), 1);
  EXPECT_FALSE(setup().ratePanel->activeSelf());
  EXPECT_TRUE(setup().backPanel->activeSelf());
}

TEST_F(LudoEnd, WinFlagShowsThePanelOnceAtStart) {
  start({});
  EXPECT_FALSE(panelShown());  // nothing sets the flag in play
  SetUp();
  MatchProgress::showResultOnStart = true;
  load({});
  run(0.1);
  MatchProgress::showResultOnStart = false;
  EXPECT_TRUE(world->findByPath("WinPanel")->activeSelf());
}

TEST(LudoPlayTimeBadge, FillFollowsItsStoredKey) {
  engine::prefs::MemoryPrefStore store;
  game::PlayerPrefs::install(&store);
  engine::World world;
  auto& badge = world.createObject("3");
  auto& image = badge.addComponent<engine::Image>();
  badge.addComponent<game::PlayTimeBadge>();
  store.setFloat("Rank_3", 0.4f);
  store.setFloat("Rank_2", 0.9f);
  world.step(kFrame);
  EXPECT_FLOAT_EQ(image.fillAmount, 0.4f);
  store.setFloat("Rank_3", 1.0f);
  world.step(kFrame);
  EXPECT_FLOAT_EQ(image.fillAmount, 1.0f);
  game::PlayerPrefs::install(nullptr);
}

}  // namespace
}  // namespace test
