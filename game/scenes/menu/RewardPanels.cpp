// The reward panels: the daily spin wheel, the shop and the statistics.
#include <cmath>
#include <string>

#include "engine/core/Physics.h"
#include "engine/core/World.h"
#include "game/core/DataNames.h"
#include "game/economy/CoinBalanceText.h"
#include "game/economy/ShopPanel.h"
#include "game/economy/SpinCountdown.h"
#include "game/economy/SpinPanel.h"
#include "game/economy/SpinPointer.h"
#include "game/economy/StatisticsPanel.h"
#include "game/profile/MenuController.h"
#include "game/scenes/menu/MenuGlue.h"
#include "game/scenes/menu/MenuParts.h"
#include "game/shell/menu/Decorations.h"
#include "game/shell/menu/MenuButtons.h"

namespace game::menu {

namespace {

using engine::Ref;

// The wheel's sectors, clockwise from the top: their names are their rewards.
constexpr const char* kSectors[8] = {"100", "500", "50", "BETTER LUCK", "250", "1000", "150", "BETTER LUCK"};
constexpr float kSectorRadius = 320;  // where a sector's area sits on the 800-wide wheel
// Sector and pointer areas touch once a sector is nearer than half the gap
// to its neighbour, so the last one to enter is the one under the pointer.
constexpr float kSectorArea = 70;
constexpr float kPointerArea = 60;

void buildSpinPanel(const Kit& kit, const Refs& refs) {
  // Built under the canvas and open, so that the countdown takes the time
  // and checks the day as the scene loads; hidden after the first start.
  auto& root = kit.overlay(*refs->canvas, "Spin Panel", "spin.title", {960, 1600});
  refs->spinPanel = Ref<GameObject>(root);
  auto& spin = root.addComponent<SpinPanel>();

  GameObject& panel = *root.child(0);
  auto& back = kit.backButton(panel, [refs] { closePanel(refs, refs->spinPanel); });
  spin.backButton = Ref<GameObject>(back.gameObject());
  // the back key closes the panel once the wheel has stopped, as its back button does
  root.addComponent<BackClosesPanel>().closeButton = Ref<engine::Button>(back);

  // child 1: the wheel, its rim and the spin control under the countdown
  auto& wheel = kit.node(root, "Wheel", {0, 130}, {860, 860});
  kit.picture(wheel, "Stand", "spin/stand", {0, -420}, {500, 300}, kCentre, false);
  auto& spinner = kit.picture(wheel, "spinner", "spin/wheel", {0, 0}, {800, 800}, kCentre, false);
  spin.wheel = Ref<GameObject>(spinner);
  spinner.addComponent<TurnMarker>();
  for (int k = 0; k < 8; ++k) {
    float angle = engine::degToRad(45.0f * k);
    auto& sector = kit.node(spinner, kSectors[k],
                            {kSectorRadius * std::sin(angle), kSectorRadius * std::cos(angle)}, {10, 10});
    sector.setTag(tags::wheelSector);
    engine::TriggerArea::circle(sector, kSectorArea);
  }
  kit.picture(wheel, "Rim", "spin/rim", {0, 0}, {860, 860}, kCentre, false);
  kit.button(
      wheel, "SpinButton", "spin/button", {0, 0}, {240, 240}, "spin.button",
      [refs] {
        if (GameObject* p = refs->spinPanel.get())
          if (SpinPanel* s = p->getComponent<SpinPanel>()) s->startSpin();
      },
      kCentre, 54);
  // the countdown covers the spin control (and takes its taps) until the day is over
  auto& timer = kit.picture(wheel, "Timer", "", {0, 0}, {260, 260});
  timer.getComponent<engine::Image>()->color = {0.05f, 0.05f, 0.12f, 0.88f};
  kit.label(timer, "Caption", "spin.next", {0, 45}, {240, 50}, 32, colours::kLight);
  kit.text(timer, "Time", "", {0, -20}, {240, 70}, 50, colours::kGold);
  spin.countdown = Ref<SpinCountdown>(timer.addComponent<SpinCountdown>());

  // child 2: the pointer at twelve o'clock, whose area meets the sectors
  const float pointerY = 130 + 420;
  auto& pointer = kit.picture(root, "Pointer", "spin/pointer", {0, pointerY}, {120, 160}, kCentre, false);
  pointer.addComponent<SpinPointer>();
  engine::TriggerArea::circle(pointer, kPointerArea, {0, 130 + kSectorRadius - pointerY});

  // child 3: a word under the wheel
  kit.label(root, "Note", "spin.note", {0, -620}, {860, 56}, 38, colours::kInk);

  // child 4: the reward, with its text as child 3
  auto& reward = kit.picture(root, "RewardedPanel", "", {0, 0}, {4000, 4000});
  reward.getComponent<engine::Image>()->color = colours::kDim;
  kit.picture(reward, "Rays", "effects/burst", {0, 0}, {1000, 1000}, kCentre, false)
      .addComponent<SlowSpinner>();
  kit.picture(reward, "Card", "ui/panel_small", {0, 0}, {860, 600}, kCentre, false)
      .getComponent<engine::Image>()
      ->preserveAspect = false;
  spin.rewardCoins =
      Ref<GameObject>(kit.picture(reward, "Coins", "ui/coin_stack", {0, 150}, {220, 183}, kCentre, false));
  kit.text(reward, "RewardText", "", {0, -10}, {780, 150}, 60,
           colours::kInk);  // child 3: the payout writes here
  Ref<GameObject> rewardRef(reward);
  auto closeReward = [rewardRef] {
    if (GameObject* r = rewardRef.get()) r->setActive(false);
  };
  spin.collectButton = Ref<GameObject>(
      kit.button(reward, "Collect", "ui/button_primary", {0, -190}, {420, 150}, "spin.collect", closeReward)
          .gameObject());
  // nothing won, nothing to collect: the same place closes it
  spin.closeButton = Ref<GameObject>(
      kit.button(reward, "Close", "ui/button_primary", {0, -190}, {420, 150}, "spin.close", closeReward)
          .gameObject());
  spin.rewardPanel = rewardRef;
  reward.setActive(false);

  if (MenuController* login = refs->login.get()) login->spinPanel = Ref<GameObject>(root);
  root.addComponent<StartHidden>();
}

struct ShopItem {
  const char* kind;
  int number;
  int price;  // 0: free
  const char* picture;
};
constexpr ShopItem kItems[] = {
    {"LUDO", 1, 0, "shop/board_1"},    {"LUDO", 2, 500, "shop/board_2"},  {"LUDO", 3, 1000, "shop/board_3"},
    {"DICE", 1, 0, "shop/dice_1"},     {"DICE", 2, 500, "shop/dice_2"},   {"TOKEN", 1, 0, "shop/token_1"},
    {"TOKEN", 2, 300, "shop/token_2"}, {"TOKEN", 3, 800, "shop/token_3"},
};

void buildShopPanel(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  auto& root = kit.overlay(menuRoot, "Shop Panel", "shop.title", {980, 1580});
  refs->shopPanel = Ref<GameObject>(root);
  auto& shop = root.addComponent<ShopPanel>();
  Ref<ShopPanel> owner(shop);
  // child 0, the panel, holds the items
  GameObject& items = *root.child(0);

  auto& wallet = kit.picture(items, "Wallet", "ui/button_secondary", {0, 590}, {360, 110}, kCentre, false);
  wallet.getComponent<engine::Image>()->preserveAspect = false;
  kit.picture(wallet, "Coin", "ui/coin", {-125, 3}, {76, 76}, kCentre, false);
  kit.text(wallet, "Coins", "0", {25, 3}, {220, 70}, 48, colours::kLight)
      .gameObject()
      .addComponent<CoinBalanceText>();

  struct Section {
    const char* kind;
    const char* key;
    float y;
  };
  const Section sections[] = {
      {"LUDO", "shop.boards", 480}, {"DICE", "shop.dice", 100}, {"TOKEN", "shop.tokens", -280}};
  for (const Section& section : sections) {
    kit.label(items, std::string(section.kind) + "Title", section.key, {0, section.y}, {860, 64}, 46);
    int count = 0;
    for (const ShopItem& it : kItems) count += std::string_view(it.kind) == section.kind;
    int index = 0;
    for (const ShopItem& it : kItems) {
      if (std::string_view(it.kind) != section.kind) continue;
      float x = (index - (count - 1) * 0.5f) * 300;
      ++index;
      auto& b = kit.button(items, std::string(it.kind) + std::to_string(it.number), it.picture,
                           {x, section.y - 185}, {240, 240}, "", nullptr);
      GameObject& item = b.gameObject();
      Ref<GameObject> itemRef(item);
      b.addListener([owner, itemRef] {
        if (owner && itemRef) owner->choose(*itemRef);
      });
      if (std::string_view(it.kind) == "LUDO") shop.boardItems.emplace_back(item);
      if (std::string_view(it.kind) == "DICE") shop.diceItems.emplace_back(item);
      if (std::string_view(it.kind) == "TOKEN") shop.tokenItems.emplace_back(item);
      if (it.price == 0) continue;
      // the lock, the item's last child, lies over it and takes its taps until bought
      auto& lockButton =
          kit.button(item, std::to_string(it.price), "ui/lock_shade", {0, 0}, {240, 240}, "", nullptr);
      GameObject& lock = lockButton.gameObject();
      kit.picture(lock, "Padlock", "ui/lock", {0, 0}, {180, 180}, kCentre, false);
      kit.text(lock, "Price", std::to_string(it.price), {20, -56}, {110, 46}, 34, colours::kGold);
      Ref<GameObject> lockRef(lock);
      lockButton.addListener([owner, lockRef] {
        if (owner && lockRef) owner->unlock(*lockRef);
      });
    }
  }
  // the marks start on the first item of their kind, then follow the choice
  auto mark = [&](const char* name, const Ref<GameObject>& first) {
    auto& m = kit.picture(items, name, "shop/selected", {0, 0}, {250, 250}, kCentre, false);
    m.addComponent<PlaceAtStart>().target = first;
    return Ref<GameObject>(m);
  };
  shop.boardMark = mark("LudoTic", shop.boardItems.front());
  shop.diceMark = mark("DiceTic", shop.diceItems.front());
  shop.tokenMark = mark("TokenTic", shop.tokenItems.front());
  kit.backButton(items, [refs] { closePanel(refs, refs->shopPanel); });
  root.setActive(false);
}

void buildStatisticsPanel(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  auto& root = kit.overlay(menuRoot, "Statistics Panel", "stats.title", {960, 1300});
  refs->statisticsPanel = Ref<GameObject>(root);
  auto& stats = root.addComponent<StatisticsPanel>();
  GameObject& panel = *root.child(0);
  kit.picture(panel, "Trophy", "ui/icon_trophy", {0, 380}, {170, 170}, kCentre, false);
  auto line = [&](const char* name, float y) {
    auto& box = kit.picture(panel, std::string(name) + "Box", "ui/input", {0, y}, {820, 110}, kCentre, false);
    box.getComponent<engine::Image>()->preserveAspect = false;
    return Ref<engine::Text>(kit.text(box, name, "", {0, 0}, {760, 80}, 46));
  };
  stats.played = line("played", 230);
  stats.wins = line("wins", 100);
  stats.loss = line("loss", -30);
  stats.notCompleted = line("notCompleted", -160);

  kit.label(panel, "BadgesTitle", "stats.badges", {0, -280}, {860, 60}, 42);
  auto& badges = panel.addComponent<PlayTimeBadges>();
  const char* minutes[5] = {"5", "15", "55", "140", "300"};
  for (int i = 0; i < 5; ++i) {
    float x = -360.0f + 180 * i;
    kit.picture(panel, "BadgeBack" + std::to_string(i + 1), "ui/icon_trophy", {x, -410}, {120, 120}, kCentre,
                false)
        .getComponent<engine::Image>()
        ->color = {0.3f, 0.3f, 0.3f, 0.5f};
    auto& badge = kit.picture(panel, "Badge" + std::to_string(i + 1), "ui/icon_trophy", {x, -410}, {120, 120},
                              kCentre, false);
    badges.badges.emplace_back(*badge.getComponent<engine::Image>());
    kit.text(panel, "Minutes" + std::to_string(i + 1), std::string(minutes[i]) + "'", {x, -505}, {140, 50},
             34);
  }
  kit.backButton(panel, [refs] { closePanel(refs, refs->statisticsPanel); });
  root.setActive(false);
}

}  // namespace

void buildRewardPanels(const Kit& kit, const Refs& refs) {
  GameObject& menuRoot = *refs->mainMenu;
  buildShopPanel(kit, refs, menuRoot);
  buildStatisticsPanel(kit, refs, menuRoot);
  buildSpinPanel(kit, refs);
}

}  // namespace game::menu
