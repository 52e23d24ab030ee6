// Stakes, the challenge panel's pretended search, and the shop.
#include <gtest/gtest.h>

#include "game/economy/ChallengeMatch.h"
#include "game/economy/ShopPanel.h"
#include "game/economy/StakeSelector.h"
#include "tests/game/profile/MenuTestWorld.h"

namespace {

namespace keys = game::keys;

// Challenge and Shop derive from this fixture to get the same menu basics. A derived SetUp must
// call this one before it hangs its own objects on canvas.
struct Stakes : menutest::MenuTestWorld {
  void SetUp() override {
    MenuTestWorld::SetUp();
    makeMenuBasics();
  }
};

TEST_F(Stakes, StepsOfAHundredClampedByTheBalance) {
  struct Case {
    int balance;
    const char* stake;
    bool up;
    const char* after;
  };
  // Raising agrees with the smaller of stake + 100 and the balance rounded down to a hundred: 350
  // holds "300" at 300, and 50 takes "100" down to 0. Lowering agrees with stake - 100 but no less
  // than 100, so "0" becomes 100 even with a balance of 0.
  const Case cases[] = {
      {350, "300", true, "300"},  {1000, "900", true, "1000"}, {1000, "1000", true, "1000"},
      {50, "100", true, "0"},     {5000, "100", false, "100"}, {5000, "300", false, "200"},
      {5000, "100", true, "200"}, {-200, "100", true, "-200"}, {0, "0", false, "100"},
  };
  auto& text = label("Stake", canvas);
  for (const Case& c : cases) {
    store.setInt(keys::coins, c.balance);
    text.text = c.stake;
    if (c.up)
      game::increaseStake(text);
    else
      game::decreaseStake(text);
    EXPECT_EQ(text.text, c.after) << c.balance << (c.up ? " + " : " - ") << c.stake;
    EXPECT_EQ(game::MatchConfig::stake, std::stoi(c.after));
  }
}

TEST_F(Stakes, ATextThatIsNoNumberIsLeftAlone) {
  auto& text = label("Stake", canvas, "lots");
  // A known value goes in first, so that a stake left alone can be told from one that was reset.
  game::MatchConfig::stake = 300;
  game::increaseStake(text);
  EXPECT_EQ(text.text, "lots");
  EXPECT_EQ(game::MatchConfig::stake, 300);
  EXPECT_FALSE(logLines.empty());
}

struct Challenge : Stakes {
  engine::GameObject* panelObj = nullptr;
  game::ChallengeMatch* panel = nullptr;
  engine::GameObject *searching = nullptr, *opponent = nullptr, *caption = nullptr, *coin = nullptr,
                     *stakeToWin = nullptr;
  engine::Button* play = nullptr;

  void SetUp() override {
    Stakes::SetUp();
    auto& p = uiObject("ChallengePanel", canvas);
    panel = &p.addComponent<game::ChallengeMatch>();
    searching = &uiObject("Searching", &p);
    opponent = &uiObject("Opponent", &p);
    opponent->addComponent<engine::Image>();
    caption = &uiObject("Matching", &p);
    coin = &uiObject("Coin", &p);
    stakeToWin = &uiObject("Coin20", &p);
    play = &uiObject("Play", &p).addComponent<engine::Button>();
    panel->searchAnimation = engine::Ref<engine::GameObject>(*searching);
    panel->opponentImage = engine::Ref<engine::GameObject>(*opponent);
    panel->searchCaption = engine::Ref<engine::GameObject>(*caption);
    panel->stakeText = engine::Ref<engine::GameObject>(*coin);
    panel->stakeToWin = engine::Ref<engine::GameObject>(*stakeToWin);
    panel->playButton = engine::Ref<engine::Button>(*play);
    // The pictures count from 1 and the list from 0: index 0 holds "icons/1" and index 11
    // "icons/12". The checks on opponentIcon depend on this shift.
    for (int i = 1; i <= 12; ++i) panel->opponentPictures.push_back("icons/" + std::to_string(i));
    // Switched off before the first frame, so that the search begins with a test's own
    // setActive(true) and can be timed from there.
    p.setActive(false);
    panelObj = &p;
    frame();
  }
  // Seconds from opening until the opponent is found.
  double openAndWaitForTheOpponent() {
    // The panel must be closed on entry, since it is the opening that starts the search.
    panelObj->setActive(true);
    double opened = world.time();
    // The play button becoming usable marks the find. The wait is bounded: a search without an end
    // returns about 10, which breaks the 7 second limit.
    while (!play->interactable && world.time() - opened < 10) {
      EXPECT_FALSE(opponent->activeSelf());
      frame();
    }
    return world.time() - opened;
  }
};

TEST_F(Challenge, OpponentIsFoundBetweenTwoAndAHalfAndSevenSeconds) {
  // Mode and seats start with values other than those expected after opening, so the first pass
  // shows that opening the panel sets them.
  game::MatchConfig::mode = game::GameMode::Bot;
  game::MatchConfig::seatCount = 4;
  game::MatchConfig::stake = 700;
  // Both start values lie outside the expected range, so the first measured time replaces them.
  double earliest = 99, latest = 0;
  for (uint64_t seed = 1; seed <= 25; ++seed) {
    world.random().setSeed(seed);
    panelObj->setActive(true);
    EXPECT_EQ(game::MatchConfig::mode, game::GameMode::Challenge);
    EXPECT_EQ(game::MatchConfig::seatCount, 2);
    EXPECT_TRUE(game::MatchConfig::smartComputer);
    EXPECT_EQ(signIn->openOverlayPanel.get(), panelObj);
    EXPECT_FALSE(play->interactable);
    // Steps of 0.45 s and 0.1 s put one look on each side of the 0.5 s mark. The coin is checked
    // in the same way after the find.
    run(0.45);
    EXPECT_FALSE(searching->activeSelf());
    run(0.1);
    EXPECT_TRUE(searching->activeSelf()) << "the search shows 0.5 s after opening";
    EXPECT_TRUE(caption->activeSelf());
    // Each seed opens the panel twice: the first opening checks how the search starts and is
    // closed after about 0.55 s, the second is timed up to the find.
    panelObj->setActive(false);
    EXPECT_TRUE(signIn->openOverlayPanel.empty());

    double found = openAndWaitForTheOpponent();
    earliest = std::min(earliest, found);
    latest = std::max(latest, found);
    EXPECT_TRUE(opponent->activeSelf());
    EXPECT_FALSE(searching->activeSelf());
    EXPECT_FALSE(caption->activeSelf());
    int i = game::MatchConfig::opponentIcon;
    ASSERT_GE(i, 0);
    ASSERT_LT(i, 12);
    EXPECT_EQ(opponent->getComponent<engine::Image>()->sprite, "icons/" + std::to_string(i + 1));
    EXPECT_EQ(game::MatchConfig::opponentSprite, "icons/" + std::to_string(i + 1));
    run(0.45);
    EXPECT_FALSE(coin->activeSelf());
    run(0.1);
    EXPECT_TRUE(coin->activeSelf());
    // About 1.55 s after the find the coin has given way to stakeToWin.
    run(1.0);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_TRUE(stakeToWin->activeSelf());
    panelObj->setActive(false);
  }
  // The 1e-6 absorbs rounding in the summed frame times; the upper limit allows a whole frame,
  // because the wait looks at the button once a frame.
  EXPECT_GE(earliest, 2.5 - 1e-6);
  EXPECT_LE(latest, 7.0 + menutest::kFrame);
  EXPECT_EQ(game::MatchConfig::stake, 700) << "opening the challenge leaves the stake";
}

TEST_F(Challenge, ReopeningStartsTheSearchAfresh) {
  // closed just before its opponent would be found, then opened again at once
  world.random().setSeed(3);
  panelObj->setActive(true);
  // Just under the shortest search of 2.5 s, so no draw can have found an opponent yet.
  run(2.4);
  panelObj->setActive(false);
  // A find left pending by the first opening could come well before 2.5 s and would fail here.
  EXPECT_GE(openAndWaitForTheOpponent(), 2.5 - 1e-6);
  EXPECT_FALSE(coin->activeSelf());
}

// An item's name is its kind and number, such as "LUDO2", and the same name is the store key of a
// purchase. Purchases a test wants in place must be stored before makeShop, as the locks are
// checked when the shop is built.
struct Shop : Stakes {
  engine::GameObject* shopObj = nullptr;
  game::ShopPanel* shop = nullptr;
  engine::GameObject* items = nullptr;
  engine::GameObject *ludoTic = nullptr, *diceTic = nullptr, *tokenTic = nullptr;

  // Items with their prices (0: free), laid out in a row.
  void makeShop() {
    auto& p = uiObject("ShopPanel", canvas, {1000, 1000});
    shop = &p.addComponent<game::ShopPanel>();
    items = &uiObject("Items", &p, {1000, 1000});
    struct Item {
      const char* kind;
      int n;
      int price;
    };
    const Item all[] = {{"LUDO", 1, 0},  {"LUDO", 2, 500},  {"LUDO", 3, 1000},
                        {"DICE", 1, 0},  {"DICE", 2, 300},  {"DICE", 3, 300},
                        {"TOKEN", 1, 0}, {"TOKEN", 2, 200}, {"TOKEN", 3, 400}};
    // Nine items 100 apart run from -400 to 400; at a width of 90 they keep a gap of 10, so they
    // do not cover one another.
    float x = -400;
    for (const Item& it : all) {
      auto& item = uiObject(it.kind + std::to_string(it.n), items, {90, 90}, {x, 0, 0});
      item.addComponent<engine::Image>();
      // The listener keeps its own Refs, because it runs on later taps, when this loop is long
      // over.
      item.addComponent<engine::Button>().addListener(
          [ref = engine::Ref<game::ShopPanel>(shop), obj = engine::Ref<engine::GameObject>(item)] {
            ref->choose(*obj);
          });
      if (it.price) {
        // The lock's name is its price. It has the item's size and lies over it, so a tap on a
        // locked item reaches unlock() and not choose().
        auto& lock = uiObject(std::to_string(it.price), &item, {90, 90});
        lock.addComponent<engine::Image>();
        lock.addComponent<engine::Button>().addListener(
            [ref = engine::Ref<game::ShopPanel>(shop), obj = engine::Ref<engine::GameObject>(lock)] {
              ref->unlock(*obj);
            });
      }
      // The kinds are compared as std::string, since == between two const char* would compare
      // addresses.
      auto& list = std::string(it.kind) == "LUDO"   ? shop->boardItems
                   : std::string(it.kind) == "DICE" ? shop->diceItems
                                                    : shop->tokenItems;
      list.emplace_back(item);
      x += 100;
    }
    ludoTic = &uiObject("LudoTic", &p);
    diceTic = &uiObject("DiceTic", &p);
    tokenTic = &uiObject("TokenTic", &p);
    shop->boardMark = engine::Ref<engine::GameObject>(*ludoTic);
    shop->diceMark = engine::Ref<engine::GameObject>(*diceTic);
    shop->tokenMark = engine::Ref<engine::GameObject>(*tokenTic);
    shopObj = &p;
    frame();
  }
  engine::GameObject& item(const std::string& name) { return *items->findChild(name); }
  // For priced items only: the lock is the last child, and a free item has no children, which
  // would make the index -1.
  engine::GameObject& lockOf(const std::string& name) {
    auto& i = item(name);
    return *i.child(i.childCount() - 1);
  }
  // Number 1 is the free item of each kind, so these choices need no purchase.
  void firstRunDefaults() {
    for (auto key : {keys::boardSkin, keys::diceSkin, keys::tokenSkin}) store.setInt(key, 1);
  }
  // World position, because the marks hang on the panel and the items on "Items", so their local
  // positions have different parents.
  float x(const engine::GameObject& o) const { return o.transform().position().x; }
};

TEST_F(Shop, FreshInstallShowsEveryPricedItemLockedAndTheMarksOnTheFirstItems) {
  firstRunDefaults();
  makeShop();
  for (const char* name : {"LUDO2", "LUDO3", "DICE2", "DICE3", "TOKEN2", "TOKEN3"})
    EXPECT_TRUE(lockOf(name).activeSelf()) << name;
  frame();
  EXPECT_FLOAT_EQ(x(*ludoTic), x(item("LUDO1")));
  EXPECT_FLOAT_EQ(x(*diceTic), x(item("DICE1")));
  EXPECT_FLOAT_EQ(x(*tokenTic), x(item("TOKEN1")));
  EXPECT_EQ(signIn->openOverlayPanel.get(), shopObj);
}

TEST_F(Shop, BuyingNeedsTheCoinsAndStaysBoughtAfterTheSceneLoadsAgain) {
  firstRunDefaults();
  makeShop();
  // 400 is 100 short of the price of LUDO2; the 600 set further down pays the 500 and leaves 100.
  store.setInt(keys::coins, 400);
  tap(lockOf("LUDO2"));
  EXPECT_EQ(coins(), 400);
  EXPECT_TRUE(lockOf("LUDO2").activeSelf());
  EXPECT_TRUE(messageShown());
  EXPECT_EQ(messageText(), "Opps! coin error..");
  run(2.05);
  EXPECT_FALSE(messageShown());
  EXPECT_EQ(messageText(), "");

  store.setInt(keys::coins, 600);
  tap(lockOf("LUDO2"));
  EXPECT_EQ(coins(), 100);
  EXPECT_FALSE(lockOf("LUDO2").activeSelf());
  EXPECT_TRUE(store.hasKey("LUDO2"));
  EXPECT_EQ(store.getInt(keys::boardSkin), 1) << "buying does not choose";

  // the next load of the menu builds the shop anew: the lock check hides the bought one
  world.destroy(*shopObj);
  frame();
  makeShop();
  EXPECT_FALSE(lockOf("LUDO2").activeSelf());
  EXPECT_TRUE(lockOf("LUDO3").activeSelf());
}

TEST_F(Shop, ExactlyThePriceBuysAndLeavesNothing) {
  firstRunDefaults();
  makeShop();
  store.setInt(keys::coins, 300);
  tap(lockOf("DICE2"));
  EXPECT_EQ(coins(), 0);
  EXPECT_FALSE(lockOf("DICE2").activeSelf());
  EXPECT_TRUE(store.hasKey("DICE2"));
  EXPECT_FALSE(messageShown());
  store.setInt(keys::coins, 399);
  tap(lockOf("TOKEN3"));  // one coin short
  EXPECT_EQ(coins(), 399);
  EXPECT_TRUE(lockOf("TOKEN3").activeSelf());
}

TEST_F(Shop, TwoQuickTapsKeepTheMessageTwoSecondsFromTheSecond) {
  // With taps at 0 and 1.0 s, the message still shows at 2.9 s, so the first tap's two seconds no
  // longer count; at 3.05 s the second tap's have run out.
  makeShop();
  tap(lockOf("LUDO3"));
  run(1.0);
  tap(lockOf("LUDO3"));
  run(1.9);
  EXPECT_TRUE(messageShown());
  run(0.15);
  EXPECT_FALSE(messageShown());
}

TEST_F(Shop, ChoosingStoresTheNumberAndTheMarkFollowsInTheNextFrame) {
  firstRunDefaults();
  // The key's presence marks an item as bought, whatever its value, so 0 is enough to hide the
  // lock.
  store.setInt("TOKEN3", 0);
  store.setInt("DICE3", 0);
  makeShop();
  frame();
  EXPECT_FALSE(lockOf("TOKEN3").activeSelf());
  tap(item("TOKEN3"));
  EXPECT_EQ(store.getInt(keys::tokenSkin), 3);
  frame();
  EXPECT_FLOAT_EQ(x(*tokenTic), x(item("TOKEN3")));
  shop->choose(item("DICE3"));
  EXPECT_EQ(store.getInt(keys::diceSkin), 3);

  // "COIN" is none of the three kinds, so choosing it must leave the stored choices as they were.
  auto& stray = uiObject("COIN7", canvas);
  shop->choose(stray);
  EXPECT_EQ(store.getInt(keys::boardSkin), 1);
  EXPECT_EQ(store.getInt(keys::diceSkin), 3);
}

TEST_F(Shop, ALockedItemTakesNoChoiceThroughItsLock) {
  firstRunDefaults();
  store.setInt(keys::coins, 0);
  makeShop();
  tap(item("TOKEN2"));  // the lock lies over the item and takes the tap
  EXPECT_EQ(store.getInt(keys::tokenSkin), 1);
  EXPECT_EQ(messageText(), "Opps! coin error..");
}

TEST_F(Shop, AStoredChoiceWithNoItemLeavesTheMarkWhereItIs) {
  firstRunDefaults();
  makeShop();
  frame();
  float before = x(*diceTic);
  // No item is called "DICE9". The run covers several frames, so a single log line shows that the
  // miss is not reported again in each of them.
  store.setInt(keys::diceSkin, 9);
  run(0.1);
  EXPECT_FLOAT_EQ(x(*diceTic), before);
  EXPECT_EQ(logLines.size(), 1u) << "said once";
}

}  // namespace
