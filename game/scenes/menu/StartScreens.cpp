// The start screens: the log-in panel with the guest button, the phone
// sign-in form, and the loading panel that covers the scene as it loads.
#include "engine/core/Animator.h"
#include "engine/core/World.h"
#include "game/economy/MenuStartup.h"
#include "game/profile/MenuController.h"
#include "game/profile/PhoneSignInPanel.h"
#include "game/scenes/menu/MenuGlue.h"
#include "game/scenes/menu/MenuParts.h"
#include "game/shell/menu/Decorations.h"
#include "game/shell/menu/LoadingPanel.h"
#include "game/shell/menu/MenuButtons.h"
#include "game/shell/menu/PromoLinks.h"
#include "game/shell/menu/Promotion.h"

namespace game::menu {

namespace {

using engine::Ref;
using Property = engine::AnimationTrack::Property;

// Both buttons are swapped before the loading panel is asked to show the language choice, so the
// player sees the start version of the panel. A missing panel or button is skipped without
// stopping the rest.
void openLanguageForStart(const Refs& refs) {
  // at the start screens OK and skip hand over to the log-in panel
  if (GameObject* p = refs->languagePanel.get()) {
    if (GameObject* start = p->findDescendant("Panel/StartButtons")) start->setActive(true);
    if (GameObject* close = p->findDescendant("Panel/Close")) close->setActive(false);
  }
  if (LoadingPanel* loading = refs->loading.get()) loading->showLanguage();
}

// Builds the log-in screen and leaves it inactive. The button callbacks hold a copy of refs and
// look panels up when tapped, so they can name panels that are built later, such as the phone
// panel. Anything read directly here, such as the canvas and startWork, must already be set.
GameObject& buildLoginPanel(const Kit& kit, const Refs& refs) {
  auto& root = kit.backdrop(*refs->canvas, "LogIn Panel", "ui/background_menu");
  refs->loginPanel = Ref<GameObject>(root);
  kit.picture(root, "Logo", "menu/logo", {0, 480}, {860, 440}, kCentre, false);
  kit.label(root, "Tagline", "login.tagline", {0, 200}, {900, 70}, 48, colours::kLight);

  auto& guest = kit.button(
      root, "PlayAsGuest", "ui/button_primary", {0, -160}, {640, 200}, "login.guest",
      [refs] {
        // Without a MenuStartup the guest work is skipped, but the panels below still change, so
        // the button never leaves the player stuck here.
        if (MenuStartup* start = refs->startWork.get()) start->playAsGuest();
        // the guest goes straight to the menu, where the profile panel greets a new player
        setActive(refs->loginPanel, false);
        setActive(refs->mainMenu, true);
      },
      kCentre, 60);
  // the first-start hint: a gift bobbing beside the guest button until the bonus is taken
  auto& hand = kit.picture(guest.gameObject(), "hand_Animation", "ui/icon_gift", {385, 30}, {120, 120},
                           kCentre, false);
  auto& bob = hand.addComponent<engine::Animator>();
  // The scale runs from 1 to 1.25 in 0.8 seconds and then back, so one full pulse takes 1.6
  // seconds. Depth stays at 1.
  auto clip = tween("Bob", Property::Scale, {1, 1, 1}, {1.25f, 1.25f, 1}, 0.8f, /*pingPong=*/true);
  bob.addState("Bob", clip);
  kit.label(hand, "Bonus", "login.bonus", {0, -80}, {200, 50}, 36, colours::kGold);
  hand.setActive(false);
  // The hint starts hidden and MenuStartup receives the handle to it. This happens once, during
  // the build, so refs->startWork has to be filled before this function runs.
  if (MenuStartup* start = refs->startWork.get()) start->handHint = Ref<GameObject>(hand);

  auto& phone = kit.button(
      root, "PhoneLogin", "ui/button_secondary", {0, -400}, {640, 160}, "login.phone",
      [refs] { setActive(refs->phonePanel, true); }, kCentre, 48);
  // The button is still built when the constant is false; it is merely inactive, so the layout and
  // the callback stay the same either way.
  phone.gameObject().setActive(kPhoneSignInService);  // offered once codes can be sent
  auto& lang = kit.button(root, "Language", "ui/button_round", {-430, 850}, {130, 140}, "",
                          [refs] { openLanguageForStart(refs); });
  kit.picture(lang.gameObject(), "Icon", "ui/icon_language", {0, 5}, {80, 80}, kCentre, false);

  // a card for another of the maker's games, which the player may close
  auto& card = kit.picture(root, "MyGameAd", "ui/panel_small", {0, -700}, {860, 300}, kCentre, false);
  card.getComponent<engine::Image>()->preserveAspect = false;
  auto& promo = card.addComponent<PromotionCard>();
  // Both card buttons hold this handle rather than a pointer and test it on each tap, so a tap
  // after the card is gone does nothing.
  Ref<PromotionCard> owner(promo);
  const promo::Game& game = promo::kGames[promo::kCardGame];
  auto& open = kit.button(card, "Open", std::string(game.picture), {-250, 0}, {300, 222}, "", [owner] {
    if (owner) owner->openStorePage();
  });
  open.gameObject().getComponent<engine::Image>()->preserveAspect = true;
  kit.label(card, "Also", "login.also", {120, 50}, {440, 50}, 34);
  kit.text(card, "Title", std::string(game.title), {120, -10}, {440, 60}, 42);
  // The {1, 1} anchor ties the button to the card's upper right corner, and the offset of -20 on
  // each axis pulls it inwards.
  kit.button(card, "Close", "ui/close", {-20, -20}, {100, 108}, "",
             [owner] {
               if (owner) owner->hide();
             },
             {1.0f, 1.0f});
  root.setActive(false);
  return root;
}

// Builds the phone form as an overlay that starts closed. Opening it leaves the log-in panel
// active, so closing it is enough to return there.
void buildPhonePanel(const Kit& kit, const Refs& refs) {
  auto& root = kit.overlay(*refs->canvas, "Phone Panel", "phone.title", {960, 1200});
  refs->phonePanel = Ref<GameObject>(root);
  root.addComponent<PhoneSignInPanel>();
  GameObject& panel = *root.child(0);
  auto field = [&](const char* name, float x, float y, float w, const char* placeholder, const char* key) {
    auto& input = kit.inputField(panel, name, {x, y}, {w, 130}, placeholder, 46);
    // there is no sign-in server: the form is shown, nothing is sent
    input.interactable = false;
    // An empty key fails the *key test, so that field keeps its literal placeholder. "+91" stays
    // as written, while "Phone number" is tied to the key "phone.number".
    if (GameObject* shown = input.gameObject().child(0); shown && *key)
      if (auto* text = shown->getComponent<FieldText>()) text->placeholderKey = key;
  };
  field("CuntryCode", -300, 300, 200, "+91", "");
  field("phoneNumber", 110, 300, 560, "Phone number", "phone.number");
  field("verificationCode", 0, 130, 760, "Code", "phone.code");
  auto& send =
      kit.button(panel, "SendCode", "ui/button_primary", {0, -50}, {520, 150}, "phone.send", nullptr);
  // The button has no callback either, so enabling it alone would not send anything.
  send.interactable = false;
  kit.label(panel, "Status", "phone.status", {0, -220}, {860, 120}, 38);
  kit.text(panel, "Message", "", {0, -320}, {860, 60}, 36);
  Ref<GameObject> self(root);
  // Unlike the guest button of the log-in panel, this one starts no guest session: it only closes
  // the form.
  kit.button(
      panel, "Guest", "ui/button_secondary", {0, -450}, {520, 150}, "phone.guest",
      [self] {
        if (GameObject* p = self.get()) p->setActive(false);
      },
      kCentre, 44);
  kit.backButton(panel, [self] {
    if (GameObject* p = self.get()) p->setActive(false);
  });
  root.setActive(false);
}

// Builds the loading screen. It is not deactivated at the end, unlike the log-in and phone panels,
// because it has to be showing while the scene loads.
void buildLoadingPanel(const Kit& kit, const Refs& refs) {
  auto& root = kit.backdrop(*refs->canvas, "Loading Panel", "ui/background_menu");
  auto& glow = kit.picture(root, "Glow", "effects/burst", {0, 0}, {900, 900}, kCentre, false);
  glow.getComponent<engine::Image>()->color = {1, 1, 1, 0.35f};
  glow.addComponent<DriftingGlow>();
  glow.addComponent<SlowSpinner>();
  kit.picture(root, "Logo", "menu/logo", {0, 300}, {860, 440}, kCentre, false);
  auto& ring = kit.picture(root, "Spinner", "dice/ready", {0, -250}, {200, 200}, kCentre, false);
  ring.addComponent<LoadingSpinner>();
  kit.label(root, "Loading", "loading.text", {0, -420}, {600, 70}, 46, colours::kLight);
  auto& loading = root.addComponent<LoadingPanel>();
  // These handles are copied now, so the log-in panel and the main menu must be in refs by this
  // point; setting them later would not reach the loading panel.
  loading.loginPanel = refs->loginPanel;
  loading.mainMenu = refs->mainMenu;
  refs->loading = Ref<LoadingPanel>(loading);
}

}  // namespace

// Order matters: the log-in panel comes before the loading panel, which copies its handle.
// MenuButtons, if present, gets the log-in and menu panels here.
void buildStartScreens(const Kit& kit, const Refs& refs) {
  GameObject& login = buildLoginPanel(kit, refs);
  if (MenuButtons* b = refs->buttons.get()) {
    b->loginPanel = Ref<GameObject>(login);
    b->menuPanel = refs->mainMenu;
  }
  buildPhonePanel(kit, refs);
  buildLoadingPanel(kit, refs);
}

}  // namespace game::menu
