// The settings panel (switches, language, rating, social pages, version),
// the more-games panel and the developer's test requests.
#include <string>

#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/profile/TestRequests.h"
#include "game/scenes/menu/MenuParts.h"
#include "game/shell/VersionLabel.h"
#include "game/shell/menu/Decorations.h"
#include "game/shell/menu/LoadingPanel.h"
#include "game/shell/menu/MenuButtons.h"
#include "game/shell/menu/PromoLinks.h"
#include "game/shell/menu/Promotion.h"
#include "game/shell/menu/SettingsPanel.h"

namespace game::menu {

namespace {

using engine::Ref;

using Switch = void (MenuButtons::*)(engine::Image&);

// A row with an icon, a name and the switch face; the face is the image passed on.
void switchRow(const Kit& kit, const Refs& refs, GameObject& panel, std::string faceName, std::string icon,
               std::string key, float y, Switch flip, bool on) {
  // faceName is only read for the icon's and the label's object names and is moved last, into the
  // face button. Moving it earlier would leave the later names with a moved-from string.
  kit.picture(panel, faceName + "Icon", std::move(icon), {-330, y}, {100, 100}, kCentre, false);
  kit.label(panel, faceName + "Label", std::move(key), {-60, y}, {380, 70}, 48).align =
      engine::Text::Align::Left;
  // The starting picture comes from the on flag given by the caller. No handler is passed here,
  // because the handler needs the image of the very button this call makes; it is attached below.
  auto& face = kit.button(panel, std::move(faceName), on ? "ui/switch_on" : "ui/switch_off", {300, y},
                          {200, 110}, "", nullptr);
  Ref<engine::Image> image(*face.gameObject().getComponent<engine::Image>());
  // The row's toggle is a member pointer, so one function serves all three switches. MenuButtons
  // is looked up at the tap, not at build time, and if it or the image is gone the tap does
  // nothing.
  face.addListener([refs, image, flip] {
    if (MenuButtons* b = refs->buttons.get(); b && image) (b->*flip)(*image);
  });
}

// Builds the settings overlay under the main menu. Components that act for the whole panel sit on
// the root, while the controls go on child 0, the visible panel. The handle in refs is set early,
// but the handlers read it only when tapped, so panels built later can be reached too.
void buildSettingsPanel(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  auto& root = kit.overlay(menuRoot, "Settings Panel", "settings.title", {960, 1500});
  refs->settingsPanel = Ref<GameObject>(root);
  auto& settings = root.addComponent<SettingsPanel>();
  // These are the same two picture names that switchRow picks from for the first look of a face.
  // Change them together, or a switch will be built with one pair of pictures while this component
  // names another.
  settings.onFace = "ui/switch_on";
  settings.offFace = "ui/switch_off";
  auto& follow = root.addComponent<SocialLinks>();
  Ref<SocialLinks> links(follow);
  GameObject& panel = *root.child(0);

  // A stored value of exactly 1 builds the switch as on, any other value as off. The rows step
  // down by 140: 470, 330, 190.
  switchRow(kit, refs, panel, "sound_", "ui/icon_sound", "settings.sound", 470, &MenuButtons::toggleSound,
            PlayerPrefs::getInt(keys::sound) == 1);
  switchRow(kit, refs, panel, "music_", "ui/icon_music", "settings.music", 330, &MenuButtons::toggleMusic,
            PlayerPrefs::getInt(keys::music) == 1);
  switchRow(kit, refs, panel, "vibration_", "ui/icon_vibration", "settings.vibration", 190,
            &MenuButtons::toggleVibration, PlayerPrefs::getInt(keys::vibration) == 1);

  // The language panel is shared with the start screens and keeps whichever buttons its last
  // opener left active. So this handler sets both groups every time, the reverse of
  // openLanguageForStart in StartScreens.cpp.
  auto& lang = kit.button(
      panel, "LanguageButton", "ui/button_secondary", {-215, 30}, {400, 140}, "settings.language",
      [refs] {
        // from the settings the panel only switches; it has no start screens to hand over to
        if (GameObject* p = refs->languagePanel.get()) {
          // The paths follow the object names given in buildLanguagePanel. If one is renamed
          // there, the lookup finds nothing and that half of the swap is silently skipped.
          if (GameObject* start = p->findDescendant("Panel/StartButtons")) start->setActive(false);
          if (GameObject* close = p->findDescendant("Panel/Close")) close->setActive(true);
        }
        // Asked for last, so that the panel already has the right buttons when it appears.
        if (LoadingPanel* loading = refs->loading.get()) loading->showLanguage();
      },
      kCentre, 42);
  // Child 0 is the button's caption. It moves 35 to the right to make room for the icon, which
  // covers x from -180 to -110.
  lang.gameObject().child(0)->transform().setLocalPosition({35, 4, 0});
  kit.picture(lang.gameObject(), "Icon", "ui/icon_language", {-145, 4}, {70, 70}, kCentre, false);
  // back to the log-in panel, unless the player is marked as logged in
  auto& account = kit.button(
      panel, "Account", "ui/button_secondary", {215, 30}, {400, 140}, "settings.account",
      [refs] {
        if (MenuButtons* b = refs->buttons.get()) b->logIn();
      },
      kCentre, 42);
  account.gameObject().child(0)->transform().setLocalPosition({35, 4, 0});
  kit.picture(account.gameObject(), "Icon", "ui/icon_users", {-145, 4}, {70, 70}, kCentre, false);

  kit.button(
      panel, "RateUs", "ui/button_gold", {-215, -130}, {400, 140}, "settings.rate",
      [links] {
        if (links) links->rateGame();
      },
      kCentre, 44);
  kit.button(
      panel, "MoreGames", "ui/button_primary", {215, -130}, {400, 140}, "settings.more",
      [refs] {
        // The more-games panel is built after this one, so its handle is still unset while this
        // code runs. Reading it through refs at the tap is what makes the button work; a copy
        // taken here would stay empty.
        if (MenuButtons* b = refs->buttons.get(); b && refs->moreGamesPanel)
          b->showPanel(*refs->moreGamesPanel);
      },
      kCentre, 44);

  kit.label(panel, "FollowTitle", "settings.follow", {0, -270}, {860, 60}, 42);
  struct Social {
    const char* name;
    const char* caption;
    void (SocialLinks::*open)();
  };
  // Each row ties an object name to its caption and to the method that opens the page. The name is
  // also compared in the loop below, so renaming the "FB" row would drop its marker.
  const Social socials[3] = {{"Insta", "IG", &SocialLinks::instagram},
                             {"YT", "YT", &SocialLinks::youTube},
                             {"FB", "FB", &SocialLinks::facebook}};
  // The buttons stand at x = -220, 0 and 220.
  for (int i = 0; i < 3; ++i) {
    auto& b = kit.button(panel, socials[i].name, "ui/button_round_blue", {-220.0f + 220 * i, -400},
                         {150, 160}, "", nullptr);
    kit.text(b.gameObject(), "Caption", socials[i].caption, {0, 4}, {130, 80}, 52, colours::kLight);
    // The string_view makes this a comparison of text; comparing the two char pointers would
    // compare addresses.
    if (std::string_view(socials[i].name) == "FB") b.gameObject().addComponent<FacebookMarker>();
    // The table is local and gone once the panel is built, so the handler keeps its own copy of
    // the member pointer.
    auto open = socials[i].open;
    b.addListener([links, open] {
      if (links) (links.get()->*open)();
    });
  }
  kit.text(panel, "Version", "", {0, -560}, {400, 50}, 34).gameObject().addComponent<VersionLabel>();
  kit.backButton(panel, [refs] { closePanel(refs, refs->settingsPanel); });
  root.setActive(false);
}

// Builds a grid of three by three game buttons. Looks come from promo::kGames and actions from the
// table of methods below, joined only by their shared index.
void buildMoreGamesPanel(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  auto& root = kit.overlay(menuRoot, "More Games Panel", "more.title", {980, 1560});
  refs->moreGamesPanel = Ref<GameObject>(root);
  auto& more = root.addComponent<MoreGamesPage>();
  Ref<MoreGamesPage> owner(more);
  GameObject& panel = *root.child(0);
  using Open = void (MoreGamesPage::*)();
  // Entry i must open the game described by promo::kGames[i], and kGames must have at least nine
  // entries. Reordering one list without the other leaves a button showing one game and opening
  // another.
  const Open opens[9] = {&MoreGamesPage::tavlixLudo, &MoreGamesPage::snakeLadder, &MoreGamesPage::diceDuel,
                         &MoreGamesPage::luckyWheel, &MoreGamesPage::carrom,      &MoreGamesPage::chess,
                         &MoreGamesPage::checkers,   &MoreGamesPage::dominoes,    &MoreGamesPage::solitaire};
  for (int i = 0; i < 9; ++i) {
    const promo::Game& g = promo::kGames[i];
    // Remainder gives the column and integer division the row. For i = 5 that is column 2, row 1,
    // so x = -300 + 600 = 300 and y = 430 - 370 = 60.
    float x = -300.0f + 300 * (i % 3);
    float y = 430.0f - 370 * (i / 3);
    auto& b = kit.button(panel, std::string(g.title), "ui/button_round", {x, y}, {230, 245}, "", nullptr);
    kit.picture(b.gameObject(), "Picture", std::string(g.picture), {0, 12}, {160, 160}, kCentre, false);
    // The caption drops the first word of the title: "Big Red Ball" would become "Red Ball". A
    // title with no space is kept whole, since find returns npos and adding 1 wraps it to 0.
    kit.text(b.gameObject(), "Title", std::string(g.title.substr(g.title.find(' ') + 1)), {0, -150},
             {290, 50}, 32);
    Open open = opens[i];
    b.addListener([owner, open] {
      if (owner) (owner.get()->*open)();
    });
  }
  kit.backButton(panel, [refs] { closePanel(refs, refs->moreGamesPanel); });
  root.setActive(false);
}

void buildTestPanel(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  auto& root = kit.overlay(menuRoot, "Test Panel", "test.title", {960, 1000});
  refs->testPanel = Ref<GameObject>(root);
  GameObject& panel = *root.child(0);
  // The address is read once, as the panel is built, and is shown for information only; the label
  // does not follow later changes.
  kit.text(panel, "Server", TestRequests::serverAddress() + "/user.json", {0, 260}, {860, 60}, 34);
  // the requests fill the input field on their own object
  auto& field = kit.inputField(panel, "UserRecord", {0, 100}, {820, 140}, "", 30);
  // The component has to sit on the field's object, not on the panel root, so the buttons reach it
  // through this handle rather than through the panel.
  auto& requests = field.gameObject().addComponent<TestRequests>();
  Ref<TestRequests> owner(requests);
  kit.button(panel, "Get", "ui/button_secondary", {-210, -120}, {380, 150}, "test.get", [owner] {
    if (owner) owner->get();
  });
  kit.button(panel, "Post", "ui/button_gold", {210, -120}, {380, 150}, "test.post", [owner] {
    if (owner) owner->post();
  });
  kit.backButton(panel, [refs] { closePanel(refs, refs->testPanel); });
  root.setActive(false);
}

}  // namespace

// The main menu must already exist in refs, as it is dereferenced here to become the parent of all
// three panels. The order of the three calls does not matter to the buttons, which look up other
// panels when tapped.
void buildSettingsPanels(const Kit& kit, const Refs& refs) {
  GameObject& menuRoot = *refs->mainMenu;
  buildSettingsPanel(kit, refs, menuRoot);
  buildMoreGamesPanel(kit, refs, menuRoot);
  buildTestPanel(kit, refs, menuRoot);
}

}  // namespace game::menu
