// The layers over everything: the language panel, the quit panel, the menu
// message line and the advert.
#include <string>

#include "engine/core/World.h"
#include "game/core/DataNames.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/profile/MenuController.h"
#include "game/scenes/menu/MenuParts.h"
#include "game/shell/menu/LanguagePanel.h"
#include "game/shell/menu/LoadingPanel.h"
#include "game/shell/menu/LocalizationManager.h"
#include "game/shell/menu/MenuButtons.h"
#include "game/shell/menu/PromoLinks.h"
#include "game/shell/menu/Promotion.h"
#include "game/shell/menu/SceneSwitcher.h"

namespace game::menu {

namespace {

using engine::Ref;

// The name serves as the button's object name. The caption is shown as plain text and not looked
// up as a translation key, so players can recognise their own language whichever one is active.
struct LanguageButton {
  const char* name;     // as the localisation package knows it
  const char* caption;  // the language's own name
};
constexpr LanguageButton kLanguages[] = {
    {"English", "English"}, {"Hindi", ""}, {"Spanish", "Español"}, {"Portuguese", "Português"}};

// Builds the one language panel used both at the start and from the settings. It is made with the
// start arrangement, OK and Skip showing and Close hidden, and its openers swap the two. It is
// added to the canvas and shown at once if no language has been chosen yet.
void buildLanguagePanel(const Kit& kit, const Refs& refs) {
  auto& root = kit.overlay(*refs->canvas, "Language Panel", "language.title", {960, 1400});
  refs->languagePanel = Ref<GameObject>(root);
  auto& panel = *root.child(0);
  auto& chooser = root.addComponent<LanguagePanel>();
  auto& list = kit.node(panel, "Languages", {0, 180}, {960, 700});
  // The tick is made before the buttons because each button's handler captures it. Its x of 330
  // matches the tick places: a button at -60 plus a place at 390 within it.
  auto& tick = kit.picture(list, "Tic", "ui/tick", {330, 0}, {90, 90}, kCentre, false);
  chooser.tick = Ref<GameObject>(tick);
  Ref<GameObject> tickRef(tick);
  // The rows stand at y = 270, 90, -90 and -270. Buttons 150 high at steps of 180 leave a gap of
  // 30.
  for (size_t i = 0; i < std::size(kLanguages); ++i) {
    auto& b = kit.button(list, kLanguages[i].name, "ui/button_secondary", {-60, 270.0f - 180 * float(i)},
                         {620, 150}, "", nullptr);
    GameObject& obj = b.gameObject();
    obj.setTag(tags::languageButton);
    // The caption must be added before TickPlace: it takes child 0, which makes the place child 1.
    auto& caption = kit.text(obj, "Caption", kLanguages[i].caption, {0, 4}, {560, 100}, 54, colours::kLight);
    // This language's caption gets an extra component that is handed the text it works on; the
    // other captions stay as built.
    if (std::string_view(kLanguages[i].name) == "Hindi")
      caption.gameObject().addComponent<HindiButtonLabel>().text = Ref<engine::Text>(caption);
    // child 1: where the tick stands for this language
    kit.node(obj, "TickPlace", {390, 0}, {10, 10});
    // Buttons are stored in the order of kLanguages, so an index means the same language in both.
    chooser.languageButtons.emplace_back(obj);
    Ref<GameObject> self(obj);
    b.addListener([refs, self, tickRef] {
      MenuButtons* m = refs->buttons.get();
      if (!m || !self || !tickRef) return;
      // moveTick is given only the button, so the tick it should move has to be set first. A tap
      // moves the mark but leaves the panel open; OK, Skip or Close ends the choice.
      m->setTick(*tickRef);
      m->moveTick(*self);
    });
  }
  // Made first, the tick would lie under the buttons added after it. Moving it to the end of the
  // list puts it on top.
  tick.setAsLastSibling();

  Ref<GameObject> self(root);
  // at the start screens: confirm or skip, both hand over to the log-in panel
  auto& startButtons = kit.node(panel, "StartButtons", {0, -480}, {960, 200});
  // The choice is confirmed before the panel hides. Hiding does not depend on MenuButtons, so the
  // player is never left stuck on this panel.
  kit.button(startButtons, "OK", "ui/button_primary", {210, 0}, {380, 150}, "language.ok", [refs, self] {
    if (MenuButtons* m = refs->buttons.get()) m->confirmLanguage();
    if (GameObject* p = self.get()) p->setActive(false);
  });
  kit.button(startButtons, "Skip", "ui/button_secondary", {-210, 0}, {380, 150}, "language.skip",
             [refs, self] {
               if (MenuButtons* m = refs->buttons.get()) m->skipLanguage();
               if (GameObject* p = self.get()) p->setActive(false);
             });
  // from the settings: just close
  auto& close =
      kit.button(panel, "Close", "ui/button_primary", {0, -480}, {420, 150}, "language.done", [self] {
        if (GameObject* p = self.get()) p->setActive(false);
      });
  // A first start shows the panel without either opener having set the buttons, so the start
  // arrangement has to be the one it is built with.
  close.gameObject().setActive(false);
  // opened from the settings the back key closes it and uncovers them
  root.addComponent<BackClosesPanel>().closeButton = Ref<engine::Button>(close);

  // The loading panel must be built before this one. Otherwise the handle is not passed on, and
  // the component behind showLanguage has no language panel from here.
  if (LoadingPanel* loading = refs->loading.get()) loading->languagePanel = Ref<GameObject>(root);
  // a first start asks for the language before anything else
  root.setActive(!PlayerPrefs::hasKey(keys::languageChosen));
}

// Builds the question shown before leaving the game, with four other games beneath it. The panel
// is stored in refs and also given to the MenuController, if there is one.
void buildQuitPanel(const Kit& kit, const Refs& refs) {
  auto& root = kit.overlay(*refs->canvas, "Quit Panel", "quit.title", {960, 1100});
  refs->quitPanel = Ref<GameObject>(root);
  auto& panel = *root.child(0);
  kit.label(panel, "Question", "quit.question", {0, 330}, {860, 80}, 52);
  Ref<GameObject> self(root);
  // Yes looks up the scene switcher when tapped and does nothing if it is gone. No only hides the
  // panel, so it can be opened again.
  kit.button(panel, "Yes", "ui/button_danger", {-210, 170}, {380, 150}, "quit.yes", [refs] {
    if (SceneSwitcher* s = refs->scenes.get()) s->quit();
  });
  kit.button(panel, "No", "ui/button_primary", {210, 170}, {380, 150}, "quit.no", [self] {
    if (GameObject* p = self.get()) p->setActive(false);
  });
  // a last look at the maker's other games
  kit.label(panel, "OtherGames", "quit.other_games", {0, 0}, {860, 60}, 40);
  auto& more = root.addComponent<MoreGames>();
  Ref<MoreGames> owner(more);
  using Open = void (MoreGames::*)();
  // As in the more-games panel, entry i must match promo::kGames[i]. These are methods of
  // MoreGames, not of MoreGamesPage, so the two tables cannot be shared.
  const Open opens[4] = {&MoreGames::tavlixLudo, &MoreGames::snakeLadder, &MoreGames::diceDuel,
                         &MoreGames::luckyWheel};
  // The four buttons stand at x = -330, -110, 110 and 330.
  for (int i = 0; i < 4; ++i) {
    const promo::Game& g = promo::kGames[i];
    auto& b = kit.button(panel, std::string(g.title), "ui/button_round", {-330.0f + 220 * i, -190},
                         {190, 200}, "", nullptr);
    kit.picture(b.gameObject(), "Picture", std::string(g.picture), {0, 10}, {130, 130}, kCentre, false);
    // The handler takes a copy of the member pointer, because the table ends with this function.
    Open open = opens[i];
    b.addListener([owner, open] {
      if (owner) (owner.get()->*open)();
    });
  }
  root.setActive(false);
  if (MenuController* login = refs->login.get()) login->quitPanel = Ref<GameObject>(root);
}

// Builds the message box, hidden, with its line of text inside. The controller is handed the text,
// while the object switched off here is the box around it, so a message can be seen only once the
// box is active again.
void buildMessageLine(const Kit& kit, const Refs& refs) {
  auto& box = kit.picture(*refs->canvas, "MessageBox", "ui/toast", {0, -560}, {900, 130}, kCentre, false);
  box.getComponent<engine::Image>()->preserveAspect = false;
  auto& line = kit.text(box, "Message", "", {0, 0}, {860, 100}, 46, colours::kLight);
  box.setActive(false);  // shown for 2 s after each message
  if (MenuController* login = refs->login.get()) login->message = Ref<engine::Text>(line);
}

}  // namespace

// Each layer is added to the canvas after the one before, so the quit panel lies over the language
// panel and the message line over both. Run this after buildStartScreens, since the language panel
// has to find the loading panel in refs.
void buildTopLayers(const Kit& kit, const Refs& refs) {
  buildLanguagePanel(kit, refs);
  buildQuitPanel(kit, refs);
  buildMessageLine(kit, refs);
}

// Builds the advert under any parent and returns its root, hidden. It takes no refs, so the caller
// has to keep the returned object in order to show it.
engine::GameObject& buildGameAdvert(const Kit& kit, engine::GameObject& parent) {
  auto& root = kit.overlay(parent, "GameAd", "", {960, 1500});
  auto& ad = root.addComponent<GameAdvert>();
  GameObject& panel = *root.child(0);
  kit.label(panel, "Featured", "ad.featured", {0, 620}, {860, 60}, 40);
  auto& icon = kit.picture(panel, "Icon", "menu/logo", {0, 300}, {620, 500}, kCentre, false);
  // The component is given the picture and the two texts so that it can change what they show. The
  // logo is only the picture the panel is built with.
  ad.icon = Ref<engine::Image>(*icon.getComponent<engine::Image>());
  ad.title = Ref<engine::Text>(kit.text(panel, "Title", "", {0, -20}, {860, 90}, 64));
  ad.descriptionText = Ref<engine::Text>(kit.text(panel, "_Disc", "", {0, -130}, {860, 70}, 42));
  // one picture per entry of the advert's table, in its order
  for (std::size_t entry : promo::kAdvertEntries) ad.icons.emplace_back(promo::kGames[entry].picture);
  Ref<GameAdvert> owner(ad);
  kit.button(
      panel, "PlayNow", "ui/button_primary", {0, -360}, {520, 170}, "ad.play",
      [owner] {
        if (owner) owner->openAdvertLink();
      },
      kCentre, 56);
  Ref<GameObject> self(root);
  // Close hides the advert without destroying it, so the same object can be shown again. The
  // button is anchored to the panel's top right corner.
  kit.button(panel, "Close", "ui/close", {-40, -30}, {130, 140}, "",
             [self] {
               if (GameObject* p = self.get()) p->setActive(false);
             },
             {1.0f, 1.0f});
  root.setActive(false);
  return root;
}

}  // namespace game::menu
