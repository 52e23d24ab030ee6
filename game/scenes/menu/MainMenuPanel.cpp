// The main menu: the top bar (icon, name, coins), the logo, the mode strip,
// the row of side buttons and the bottom tabs.
#include "engine/core/Animator.h"
#include "engine/core/World.h"
#include "game/core/DataNames.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/economy/CoinBalanceText.h"
#include "game/economy/LongPressReveal.h"
#include "game/economy/StakeGate.h"
#include "game/profile/MenuController.h"
#include "game/profile/PlayerNameLabel.h"
#include "game/scenes/menu/MenuGlue.h"
#include "game/scenes/menu/MenuParts.h"
#include "game/shell/menu/BottomBar.h"
#include "game/shell/menu/MenuButtons.h"
#include "game/shell/menu/PanelAnimator.h"

namespace game::menu {

namespace {

using Property = engine::AnimationTrack::Property;
using engine::Ref;

// Taps copy the refs handle and read the panel from it only when they happen. The profile and shop
// panels may therefore be built after this bar.
void buildTopBar(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  // This resting place must equal the end of the enter tween and the start of the exit tween, or
  // the bar would jump. The bar is 220 high, so at y 200 its lower edge is 90 above the screen's
  // top and it is fully hidden.
  auto& top = kit.node(menuRoot, "Top", {0, -130}, {1080, 220}, kTop);
  auto& anim = top.addComponent<engine::Animator>();
  // entering first: the bar slides in whenever the menu appears
  anim.addState(animation::topEnter,
                tween(animation::topEnter, Property::Position, {0, 200, 0}, {0, -130, 0}, 0.3f));
  anim.addState(animation::topExit,
                tween(animation::topExit, Property::Position, {0, -130, 0}, {0, 200, 0}, 0.3f));
  refs->top = Ref<engine::Animator>(anim);

  kit.picture(top, "Bar", "ui/toast", {0, 0}, {1050, 190}, kCentre, false)
      .getComponent<engine::Image>()
      ->preserveAspect = false;
  auto& icon = kit.button(top, "ProfileIcon", "icons/1", {-425, 0}, {160, 160}, "",
                          [refs] { openPanel(refs, refs->profilePanel); });
  refs->iconPlaces.emplace_back(icon.gameObject());
  auto& name = kit.text(top, "UserName", "", {-150, 28}, {380, 70}, 46, colours::kLight);
  name.align = engine::Text::Align::Left;
  name.gameObject().addComponent<PlayerNameLabel>();
  // "Welcome back!" only to a player who has been here before
  const char* greeting = PlayerPrefs::getInt(keys::firstStart) == 0 ? "menu.welcome.first" : "menu.welcome";
  // The greeting is chosen once, while the menu is built: a stored 0 gives the first-time words,
  // any other number the returning player's. A later change of that value does not alter a label
  // already made.
  kit.label(top, "Greeting", greeting, {-150, -36}, {380, 50}, 32, colours::kGold).align =
      engine::Text::Align::Left;

  auto& box = kit.picture(top, "CoinBox", "ui/button_secondary", {270, 0}, {400, 130}, kCentre, false);
  box.getComponent<engine::Image>()->preserveAspect = false;
  kit.picture(box, "Coin", "ui/coin", {-145, 4}, {90, 90}, kCentre, false);
  auto& coins = kit.text(box, "Coins", "0", {15, 4}, {220, 80}, 54, colours::kLight);
  coins.gameObject().addComponent<CoinBalanceText>();
  kit.button(box, "AddCoins", "ui/icon_plus", {160, 4}, {80, 80}, "",
             [refs] { openPanel(refs, refs->shopPanel); });
}

// The caption is a child of the card, so it moves and scales with it. An empty onClick is allowed
// for a card whose listener is added later, as the challenge card's is.
engine::Button& modeCard(const Kit& kit, GameObject& strip, std::string name, std::string sprite, Vec2 at,
                         std::string key, std::function<void()> onClick) {
  auto& card = kit.button(strip, std::move(name), std::move(sprite), at, {420, 310}, "", std::move(onClick));
  card.gameObject().getComponent<engine::Image>()->preserveAspect = true;
  // the card's lower band carries its name
  kit.label(card.gameObject(), "Caption", std::move(key), {0, -99}, {390, 74}, 44, colours::kLight);
  return card;
}

// Two rows of two cards and a fifth centred below. Cards are 420 x 310 and stand 460 apart across
// and 330 down, leaving gaps of 40 and 20. The lowest card ends at y -525, exactly the strip's
// lower edge, so another row would need a taller strip.
void buildModeStrip(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  auto& strip = kit.node(menuRoot, "Modes", {0, 0}, {1080, 1050});
  auto& anim = strip.addComponent<engine::Animator>();
  // The enter state is added first here too, so it plays when the strip appears. Enter and exit
  // use the same two scales in reverse, so one can follow the other without a jump.
  anim.addState(animation::modeEnter,
                tween(animation::modeEnter, Property::Scale, {0.85f, 0.85f, 1}, {1, 1, 1}, 0.25f));
  anim.addState(animation::modeExit,
                tween(animation::modeExit, Property::Scale, {1, 1, 1}, {0.85f, 0.85f, 1}, 0.25f));
  refs->modes = Ref<engine::Animator>(anim);

  modeCard(kit, strip, "LocalMode", "menu/local", {-230, 290}, "mode.local",
           [refs] { openPanel(refs, refs->localPanel); });
  // The panel is handed to MenuButtons' own method instead of openPanel. Both the buttons
  // component and the panel must exist, otherwise the tap does nothing.
  modeCard(kit, strip, "ComputerMode", "menu/bot", {230, 290}, "mode.computer", [refs] {
    if (MenuButtons* b = refs->buttons.get(); b && refs->computerPanel)
      b->openComputerPanel(*refs->computerPanel);
  });
  // Made without a click action because the gate that answers the tap lives on the card itself and
  // can only be added once the card exists.
  auto& challenge =
      modeCard(kit, strip, "ChallengeMode", "menu/challenge", {-230, -40}, "mode.challenge", nullptr);
  auto& gate = challenge.gameObject().addComponent<StakeGate>();
  refs->challengeGate = Ref<StakeGate>(gate);
  challenge.addListener([refs] {
    if (StakeGate* g = refs->challengeGate.get()) g->checkCoins();
  });
  // the pill art keeps its proportions: in this box it is drawn 247 x 86, and the words keep to
  // its straight part, off the round ends, in every language
  auto& hint = kit.picture(challenge.gameObject(), "ChallengeHint", "ui/button_danger", {0, 112}, {300, 86},
                           kCentre, false);
  kit.label(hint, "Text", "challenge.hint", {0, 3}, {190, 56}, 34, colours::kLight);
  modeCard(kit, strip, "OnlineMode", "menu/online", {230, -40}, "mode.online", [refs] {
    if (MenuButtons* b = refs->buttons.get(); b && refs->onlinePanel) b->openOnlinePanel(*refs->onlinePanel);
  });
  modeCard(kit, strip, "SnakeLadderMode", "menu/snakeladder", {0, -370}, "mode.snakeladder", [refs] {
    GameObject* popup = refs->snakePanel.get();
    PanelAnimator* animator = refs->panelAnimator.get();
    if (!popup || !animator) return;
    // Both the popup and the animator have been checked by now, so the popup never appears without
    // its animation. It is switched on before the toggle, so the animator is handed an active
    // object.
    popup->setActive(true);
    animator->toggle(*popup);
  });
  // the gate's message and the hint it hides once the player gets in
  gate.hiddenOnPass = Ref<GameObject>(hint);
  // The message hangs from the menu root and not from the strip, so the strip's scale animation
  // leaves it alone. It is kept both in the gate and in refs, so either can reach it.
  auto& error = kit.picture(menuRoot, "ChallengeError", "ui/toast", {0, 455}, {900, 110}, kCentre, false);
  error.getComponent<engine::Image>()->preserveAspect = false;
  kit.label(error, "Text", "challenge.error", {0, 0}, {860, 80}, 40, colours::kLight);
  error.setActive(false);
  gate.errorText = Ref<GameObject>(error);
  refs->challengeError = Ref<GameObject>(error);
}

void sideButton(const Kit& kit, GameObject& parent, std::string name, std::string icon, float x,
                std::string key, std::function<void()> onClick) {
  // All side buttons share the height -615. Being 140 high, their tops lie at -545, which is 20
  // below the lower edge of the mode strip.
  auto& b =
      kit.button(parent, std::move(name), "ui/button_round", {x, -615}, {130, 140}, "", std::move(onClick));
  kit.picture(b.gameObject(), "Icon", std::move(icon), {0, 6}, {82, 82}, kCentre, false);
  // narrower than the buttons' pitch (210), so two long captions never touch
  kit.label(b.gameObject(), "Caption", std::move(key), {0, -90}, {186, 44}, 30, colours::kLight);
}

// Five buttons 210 apart, centred on x 0. The outermost captions reach 513 from the middle, just
// inside the 540 of half the menu's width, so a sixth would not fit at this pitch.
void buildSideButtons(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  sideButton(kit, menuRoot, "SpinButton", "ui/icon_wheel", -420, "side.spin",
             [refs] { openPanel(refs, refs->spinPanel); });
  sideButton(kit, menuRoot, "StatsButton", "ui/icon_trophy", -210, "side.stats",
             [refs] { openPanel(refs, refs->statisticsPanel); });
  // Share and Rate open no panel: they call the menu controller and the buttons component
  // directly, and do nothing if those are gone.
  sideButton(kit, menuRoot, "ShareButton", "ui/icon_share", 0, "side.share", [refs] {
    if (MenuController* login = refs->login.get()) login->shareRoomCode();
  });
  sideButton(kit, menuRoot, "RateButton", "ui/icon_rate", 210, "side.rate", [refs] {
    if (MenuButtons* b = refs->buttons.get()) b->openStorePage();
  });
  sideButton(kit, menuRoot, "MoreGamesButton", "ui/icon_gift", 420, "side.more",
             [refs] { openPanel(refs, refs->moreGamesPanel); });
}

// The button is made without an action because its listener needs a reference to the finished
// object. The action receives refs as an argument, so callers can pass lambdas that capture
// nothing.
GameObject& tab(const Kit& kit, const Refs& refs, GameObject& bar, std::string name, std::string icon,
                float x, std::string key, std::function<void(const Refs&)> action) {
  auto& b = kit.button(bar, std::move(name), "ui/button_round_blue", {x, 22}, {150, 160}, "", nullptr);
  GameObject& obj = b.gameObject();
  kit.picture(obj, "Icon", std::move(icon), {0, 6}, {95, 95}, kCentre, false);
  kit.label(obj, "Caption", std::move(key), {0, -92}, {230, 44}, 30, colours::kLight);
  // the lit tab stands out a little
  auto& anim = obj.addComponent<engine::Animator>();
  // "Plain" is added first and is thus the starting state. Setting the mark to 1 moves a tab to
  // "Lit" and grows it from 1 to 1.1; setting it back to 0 shrinks it again.
  anim.addState("Plain", tween("Plain", Property::Scale, {1.1f, 1.1f, 1}, {1, 1, 1}, 0.15f));
  anim.addState("Lit", tween("Lit", Property::Scale, {1, 1, 1}, {1.1f, 1.1f, 1}, 0.15f));
  anim.addTransition({"Plain", "Lit", {{engine::AnimatorCondition::Op::Equals, animation::mark, 1}}});
  anim.addTransition({"Lit", "Plain", {{engine::AnimatorCondition::Op::Equals, animation::mark, 0}}});
  Ref<GameObject> self(obj);
  b.addListener([refs, self, action] {
    // The tab is selected before its action runs. If the bar or the tab is gone, only the
    // selection is skipped and the action still runs.
    if (BottomBar* h = refs->bottomBar.get(); h && self) h->select(*self);
    action(refs);
  });
  return obj;
}

// Four tabs 260 apart with captions 230 wide, so neighbouring captions keep 30 between them. The
// bar is 210 high and centred 105 above the bottom edge, so it rests exactly on that edge.
void buildBottomBar(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  auto& bar = kit.node(menuRoot, "BottomBar", {0, 105}, {1080, 210}, kBottom);
  refs->bottomBar = Ref<BottomBar>(bar.addComponent<BottomBar>());
  kit.picture(bar, "Bar", "ui/toast", {0, 0}, {1060, 200}, kCentre, false)
      .getComponent<engine::Image>()
      ->preserveAspect = false;
  // the current tab is the one named "Home"; the others are "Button"
  auto& homeTab = tab(kit, refs, bar, "Home", "ui/tab_home", -390, "tab.home", [](const Refs& r) {
    // Home has no panel of its own: going home means switching off the overlay the controller
    // records as open. With no controller or no open overlay, nothing happens.
    MenuController* login = r->login.get();
    if (GameObject* open = login ? login->openOverlayPanel.get() : nullptr) open->setActive(false);
  });
  // No tap has selected a tab yet, so the mark is set by hand to show Home as current from the
  // start.
  homeTab.getComponent<engine::Animator>()->setInteger(animation::mark, 1);
  refs->homeTab = Ref<GameObject>(homeTab);
  tab(kit, refs, bar, "Button", "ui/tab_shop", -130, "tab.shop",
      [](const Refs& r) { openPanel(r, r->shopPanel); });
  tab(kit, refs, bar, "Button", "ui/tab_profile", 130, "tab.profile",
      [](const Refs& r) { openPanel(r, r->profilePanel); });
  tab(kit, refs, bar, "Button", "ui/tab_settings", 390, "tab.settings",
      [](const Refs& r) { openPanel(r, r->settingsPanel); });
}

}  // namespace

// Builds the whole menu under one root and records in refs the parts that other code drives. The
// root is switched off only at the end, after every child has been added.
void buildMainMenu(const Kit& kit, const Refs& refs) {
  auto& menuRoot = kit.node(*refs->canvas, "MainMenu", {0, 0}, {1080, 1920});
  menuRoot.addComponent<FillParent>();  // the bars hug the screen's edges
  refs->mainMenu = Ref<GameObject>(menuRoot);
  buildTopBar(kit, refs, menuRoot);

  auto& logo = kit.picture(menuRoot, "Logo", "menu/logo", {0, 600}, {560, 286});
  // holding the logo for 4 s reveals the developer's test button
  auto& reveal = logo.addComponent<LongPressReveal>();
  auto& testButton = kit.button(menuRoot, "TestButton", "ui/button_round_blue", {-440, 520}, {110, 120}, "",
                                [refs] { openPanel(refs, refs->testPanel); });
  kit.picture(testButton.gameObject(), "Icon", "ui/icon_info", {0, 5}, {70, 70}, kCentre, false);
  testButton.gameObject().setActive(false);
  // The button starts hidden, and this list is how the long press finds what to reveal; another
  // hidden control has to be added here as well.
  reveal.hiddenControls.emplace_back(testButton.gameObject());

  buildModeStrip(kit, refs, menuRoot);
  buildSideButtons(kit, refs, menuRoot);
  buildBottomBar(kit, refs, menuRoot);
  menuRoot.setActive(false);  // the loading panel hands over to it
}

// Switches the object directly, without going through MenuButtons as openPanel and closePanel do.
// An empty reference is ignored.
void setActive(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (engine::GameObject* o = obj.get()) o->setActive(on);
}

// The common way in for taps that open a panel. If the buttons component or the panel does not
// exist, the call quietly does nothing, so callers need no check of their own.
void openPanel(const Refs& refs, const engine::Ref<engine::GameObject>& panel) {
  if (MenuButtons* b = refs->buttons.get(); b && panel) b->showPanel(*panel);
}

void closePanel(const Refs& refs, const engine::Ref<engine::GameObject>& panel) {
  if (MenuButtons* b = refs->buttons.get(); b && panel) b->hidePanel(*panel);
}

// Returns a fresh list of references on each call, so it reflects the panels built so far and may
// hold empty ones; callers must test each. The Snake and Ladder popup is not among them. A new
// panel counts as covering only once it is added here.
std::vector<engine::Ref<engine::GameObject>> MenuRefs::coveringPanels() const {
  return {localPanel, computerPanel, challengePanel, onlinePanel, statisticsPanel, settingsPanel,
          shopPanel,  spinPanel,     profilePanel,   avatarPanel, moreGamesPanel,  testPanel};
}

}  // namespace game::menu
