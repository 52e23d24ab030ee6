/*
 * Turns presses on the menu's buttons into static match choices, stored preferences and panels
 * switched on or off. The computer and online buttons pass their gates first, and a failed gate
 * ends in a menu message instead of a panel. The selection tick is kept in a handle that one call
 * sets and others use to move it; without a tick the choice itself is still recorded. The back key
 * is handled apart from the buttons, by polling in the frame update.
 */
#include "game/shell/menu/buttonManager.h"

#include "engine/core/Animator.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/calculation.h"
#include "game/profile/PLAYFAB_LOG_IN.h"
#include "game/profile/ShareInvitation.h"
#include "game/scenes/Scenes.h"
#include "game/shell/menu/LocalizationManager.h"
#include "game/shell/menu/PromoLinks.h"
#include "game/shell/menu/RoomsGateway.h"
#include "game/shell/menu/lOADINGpANEL.h"
#include "game/shell/menu/localSet.h"
#include "game/shell/soundManager.h"

namespace game {

namespace {

constexpr int kMinimumBalance = 100;  // the computer game and online play need this much
constexpr float kTickDrop = 226;      // the tick sits this far below the chosen button

void playClick(const engine::World& world) {
  if (soundManager* sm = soundManager::SoundManager(world)) sm->clicksound();
}

void playState(const engine::Ref<engine::Animator>& anim, const std::string& state) {
  if (engine::Animator* a = anim.get()) a->play(state);
}

// The step is added, not multiplied, so a shrink and a restore must come in pairs: with a step of
// 0.06, a scale of 1 goes to 0.94 and back, but two shrinks in a row leave 0.88.
void addToScale(engine::GameObject& obj, float d) {
  engine::Vec3 s = obj.transform().localScale();
  obj.transform().setLocalScale({s.x + d, s.y + d, s.z + d});
}

// A world without the platform service counts as unreachable.
bool networkReachable(const engine::World& world) {
  auto* platform = world.service<engine::platform::PlatformServices>();
  return platform && platform->reachability() != engine::platform::Reachability::NotReachable;
}

// The number comes from the object's tag: "3" stores 3, while a tag that is not a whole number
// leaves the stored value as it was.
void storeTag(const engine::Image& image, std::string_view key) {
  if (auto n = nameAsNumber(image.gameObject().tag())) PlayerPrefs::SetInt(key, *n);
}

}  // namespace

// These strings are the names the methods are called by, so their spelling must stay in step with
// the callers.
buttonManager::buttonManager() {
  defineMethod("OnLangugeSelectOK", &buttonManager::OnLangugeSelectOK);
  defineMethod("OnLangugeSkip", &buttonManager::OnLangugeSkip);
  defineMethod("ONLogin", &buttonManager::ONLogin);
  defineMethod("OpenUrl", &buttonManager::OpenUrl);
}

void buttonManager::update() {
  if (!world().backKeyDown()) return;
  const bool online = calculation::GameMode == "Online";
  if (!online) {
    // a stored "rate" of 10 hands the back key to the rating panel
    engine::GameObject* panel = PlayerPrefs::GetInt(keys::rate) == 10 ? rate.get() : BackPanel.get();
    if (panel) panel->setActive(!panel->activeSelf());
    return;
  }
  engine::GameObject* back = BackPanel.get();
  if (!back) return;
  // online the panel must come over the match's own canvases
  const bool wasActive = back->activeSelf();
  // Uses the state from before the toggle: a hidden panel is about to show and gets 1000, a
  // visible one is about to hide and drops back to 100.
  if (engine::Canvas* c = canvas.get()) c->sortingOrder = wasActive ? 100 : 1000;
  back->setActive(!wasActive);
}

void buttonManager::OnClickPanel(engine::GameObject& Panel) {
  playClick(world());
  playState(Top, "TopExit");
  playState(Modes, "ModeExit");
  Panel.setActive(true);
}

void buttonManager::OnClickPanelBack(engine::GameObject& Panel) {
  playClick(world());
  playState(Top, "TopEnter");
  playState(Modes, "ModeEnter");
  Panel.setActive(false);
}

void buttonManager::GetSmaller(engine::GameObject& button) { addToScale(button, -scaleDown); }

void buttonManager::GetActualscale(engine::GameObject& button) { addToScale(button, scaleDown); }

void buttonManager::setTicRefferenc(engine::GameObject& tic) { Tic = engine::Ref<engine::GameObject>(tic); }

// The object's name is tested before its tag. Local positions are copied from button to tick, so
// the two line up only when they share a parent space.
void buttonManager::setTicPosition(engine::GameObject& button) {
  engine::GameObject* tic = Tic.get();
  const engine::Vec3 at = button.transform().localPosition();
  if (button.name() == "PlayerIcon") {
    // With the button at y 300 the tick lands at y 74.
    if (tic) tic->transform().setLocalPosition({at.x, at.y - kTickDrop, at.z});
    if (auto* image = button.getComponent<engine::Image>()) PlayerPrefs::SetString(keys::icon, image->sprite);
    return;
  }
  if (button.compareTag("Language")) {
    if (tic) {
      // In the language list the tick keeps its own x and takes just the button's height.
      engine::Vec3 t = tic->transform().localPosition();
      tic->transform().setLocalPosition({t.x, at.y, t.z});
    }
    // The button's name is the language passed on, and it takes effect on this press, before OK.
    LocalizationManager::setCurrentLanguage(button.name());
    PlayerPrefs::SetInt(keys::LanguageSelection, 1);
    return;
  }
  if (tic) tic->transform().setLocalPosition({at.x, at.y - kTickDrop, at.z});
}

void buttonManager::TotalPlayer(engine::GameObject& button) {
  // A name that is not a number keeps the earlier seat count, yet the tick still moves.
  if (auto seats = nameAsNumber(button.name())) calculation::totalPlayer = *seats;
  engine::GameObject* tic = Tic.get();
  engine::GameObject* mark = button.child(0);
  // World positions are used because the mark is a child of the button and its local position is
  // relative to it.
  if (tic && mark) tic->transform().setPosition(mark->transform().position());
}

void buttonManager::Player_colour(engine::GameObject& button) {
  calculation::mainPlyer_colour = button.name();
}

void buttonManager::String_colour(const std::string& colourName) {
  calculation::mainPlyer_colour = colourName;
}

void buttonManager::ONClickAI(engine::GameObject& Panel) {
  // A balance of exactly 100 passes and 99 does not; no coins are taken here. The amount in the
  // message is separate text, here and in the online gate, and must be changed along with the
  // constant.
  if (PlayerPrefs::GetInt(keys::coin) >= kMinimumBalance) {
    Panel.setActive(true);
    return;
  }
  PLAYFAB_LOG_IN::showMenuMessage("At least $100");
}

// The gates run in order: balance, network, then lobby. Each failure shows its own message and
// returns with the panel unopened.
void buttonManager::ONClickOnline(engine::GameObject& Panel) {
  if (PlayerPrefs::GetInt(keys::coin) < kMinimumBalance) {
    PLAYFAB_LOG_IN::showMenuMessage("At least $100");
    return;
  }
  calculationON::isLogIn = true;
  if (!networkReachable(world())) {
    PLAYFAB_LOG_IN::showMenuMessage("No Internet:");
    return;
  }
  auto* rooms = world().service<RoomsGateway>();
  // without a rooms service the panel opens as it would in the lobby: it
  // shows the room code to share, and rooms come with the online client
  if (!rooms || rooms->inLobby()) {
    Panel.setActive(true);
    return;
  }
  // the player presses again once the lobby has been joined
  PLAYFAB_LOG_IN::showMenuMessage("connecting..");
  rooms->connect();
}

void buttonManager::OnClickSnakeAndLadder(bool Bot) {
  // Set before the load, so that the choice is in place when the next scene starts.
  calculation::SLBot = Bot;
  world().loadScene(kSnakeLadderScene);
}

void buttonManager::OnLangugeSelectOK() {
  if (lOADINGpANEL* loading = lOADINGpANEL::Instance.get()) loading->invoke("FalseThis", 0.0);
  PlayerPrefs::SetInt(keys::LanguageSelection, 1);
}

// Differs from OK only in first going back to the default language; both mark the selection as
// made even when there is no loading panel.
void buttonManager::OnLangugeSkip() {
  LocalizationManager::setCurrentLanguage(LocalizationManager::kDefaultLanguage);
  if (lOADINGpANEL* loading = lOADINGpANEL::Instance.get()) loading->invoke("FalseThis", 0.0);
  PlayerPrefs::SetInt(keys::LanguageSelection, 1);
}

void buttonManager::ONLogin() {
  // A stored value other than 0 means already logged in, and the press does nothing.
  if (PlayerPrefs::GetInt(keys::isLogin) != 0) return;
  calculation::isPlaying = false;
  if (engine::GameObject* login = logINPanel.get()) login->setActive(true);
  if (engine::GameObject* menu = menuPanel.get()) menu->setActive(false);
}

void buttonManager::OpenUrl() { promo::openLink(world(), kStorePageLink); }

// After a press the flag is the opposite of what was stored: a true flag stores 1, shows the on
// face and turns false, so the next press stores 0.
void buttonManager::flip(bool& flag, std::string_view key, engine::Image& image) {
  // the flag alone decides; the stored value is not read
  if (flag) {
    PlayerPrefs::SetInt(key, 1);
    image.sprite = On;
    flag = false;
  } else {
    PlayerPrefs::SetInt(key, 0);
    image.sprite = Off;
    flag = true;
  }
}

void buttonManager::Sound(engine::Image& image) { flip(sound, keys::sound, image); }
void buttonManager::Music(engine::Image& image) { flip(music, keys::music, image); }
void buttonManager::Vibration(engine::Image& image) { flip(vibration, keys::vibration, image); }

void buttonManager::setDice(engine::Image& image) { storeTag(image, keys::Dice); }
void buttonManager::setLudo(engine::Image& image) { storeTag(image, keys::Ludo); }
void buttonManager::setcoin(engine::Image& image) { storeTag(image, keys::coin_Mode); }

void buttonManager::exposeFields(engine::FieldSink& s) const {
  s.field("music", engine::FieldValue(music));
  s.field("sound", engine::FieldValue(sound));
  s.field("vibration", engine::FieldValue(vibration));
  s.fieldObject("Tic", Tic.get());
}

}  // namespace game
