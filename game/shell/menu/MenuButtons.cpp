#include "game/shell/menu/MenuButtons.h"

#include "game/core/CallNames.h"
#include "game/core/DataNames.h"
#include "game/shell/menu/ConnectionPanel.h"

#include "engine/core/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/RoomsGateway.h"
#include "game/core/SceneIndex.h"
#include "game/core/SharedState.h"
#include "game/profile/MenuController.h"
#include "game/profile/ShareInvitation.h"
#include "game/shell/SoundPlayer.h"
#include "game/shell/menu/LoadingPanel.h"
#include "game/shell/menu/LocalizationManager.h"
#include "game/shell/menu/ModePanel.h"
#include "game/shell/menu/PromoLinks.h"

namespace game {

namespace {

constexpr int kMinimumBalance = 100;  // the computer game and online play need this much
constexpr float kTickDrop = 226;      // the tick sits this far below the chosen button

void playClick(const engine::World& world) {
  if (SoundPlayer* sm = SoundPlayer::find(world)) sm->playClick();
}

void playState(const engine::Ref<engine::Animator>& anim, const std::string& state) {
  if (engine::Animator* a = anim.get()) a->play(state);
}

void addToScale(engine::GameObject& obj, float d) {
  engine::Vec3 s = obj.transform().localScale();
  obj.transform().setLocalScale({s.x + d, s.y + d, s.z + d});
}

bool networkReachable(const engine::World& world) {
  auto* platform = world.service<engine::platform::PlatformServices>();
  return platform && platform->reachability() != engine::platform::Reachability::NotReachable;
}

void storeTag(const engine::Image& image, std::string_view key) {
  if (auto n = nameAsNumber(image.gameObject().tag())) PlayerPrefs::setInt(key, *n);
}

}  // namespace

void MenuButtons::update() {
  if (!world().backKeyDown()) return;
  const bool online = MatchConfig::mode == GameMode::Online;
  if (!online) {
    // a stored "rate" of 10 hands the back key to the rating panel
    engine::GameObject* panel = PlayerPrefs::getInt(keys::rating) == 10 ? ratePanel.get() : backPanel.get();
    if (panel) panel->setActive(!panel->activeSelf());
    return;
  }
  engine::GameObject* back = backPanel.get();
  if (!back) {
    engine::warnOnce("MenuButtons: the back panel is not set; the back key does nothing");
    return;
  }
  // online the panel must come over the match's own canvases
  const bool wasActive = back->activeSelf();
  if (engine::Canvas* c = canvas.get()) c->sortingOrder = wasActive ? 100 : 1000;
  back->setActive(!wasActive);
}

void MenuButtons::showPanel(engine::GameObject& panel) {
  playClick(world());
  playState(topBar, animation::topExit);
  playState(modeStrip, animation::modeExit);
  panel.setActive(true);
}

void MenuButtons::hidePanel(engine::GameObject& panel) {
  playClick(world());
  playState(topBar, animation::topEnter);
  playState(modeStrip, animation::modeEnter);
  panel.setActive(false);
}

void MenuButtons::shrink(engine::GameObject& button) { addToScale(button, -scaleDown); }

void MenuButtons::restoreScale(engine::GameObject& button) { addToScale(button, scaleDown); }

void MenuButtons::setTick(engine::GameObject& tic) { tick = engine::Ref<engine::GameObject>(tic); }

void MenuButtons::moveTick(engine::GameObject& button) {
  engine::GameObject* tic = tick.get();
  const engine::Vec3 at = button.transform().localPosition();
  if (button.name() == "PlayerIcon") {
    // on the chosen icon's corner: a drop of its own left the tick between two rows
    if (tic) tic->transform().setLocalPosition({at.x + kIconTickOffset.x, at.y + kIconTickOffset.y, at.z});
    if (auto* image = button.getComponent<engine::Image>())
      PlayerPrefs::setString(keys::chosenIcon, image->sprite);
    return;
  }
  if (button.compareTag(tags::languageButton)) {
    if (tic) {
      engine::Vec3 t = tic->transform().localPosition();
      tic->transform().setLocalPosition({t.x, at.y, t.z});
    }
    LocalizationManager::setCurrentLanguage(button.name());
    PlayerPrefs::setInt(keys::languageChosen, 1);
    return;
  }
  if (tic) tic->transform().setLocalPosition({at.x, at.y - kTickDrop, at.z});
}

void MenuButtons::chooseSeatCount(engine::GameObject& button) {
  if (auto seats = nameAsNumber(button.name())) MatchConfig::seatCount = *seats;
  engine::GameObject* tic = tick.get();
  engine::GameObject* mark = button.child(0);
  if (tic && mark) tic->transform().setPosition(mark->transform().position());
}

void MenuButtons::chooseColour(engine::GameObject& button) {
  MatchConfig::mainColour = parseColour(button.name());
}

void MenuButtons::setColour(const std::string& colourName) {
  MatchConfig::mainColour = parseColour(colourName);
}

void MenuButtons::openComputerPanel(engine::GameObject& panel) {
  if (PlayerPrefs::getInt(keys::coins) >= kMinimumBalance) {
    panel.setActive(true);
    return;
  }
  MenuController::showMenuMessage("At least $100");
}

void MenuButtons::openOnlinePanel(engine::GameObject& panel) {
  if (PlayerPrefs::getInt(keys::coins) < kMinimumBalance) {
    MenuController::showMenuMessage("At least $100");
    return;
  }
  Session::onlineRequested = true;
  auto* rooms = world().service<RoomsGateway>();
  const bool reachable = networkReachable(world());
  // without a rooms service the panel opens as it would in the lobby: it
  // shows the room code to share, and rooms come with the online client
  // in a room already (its panel was closed while the room was being entered): the waiting panel
  if (reachable && (!rooms || rooms->inLobby() || rooms->inRoom())) {
    panel.setActive(true);
    return;
  }
  // not connected yet: the connection panel says so and opens the online panel once in the lobby
  if (ConnectionPanel* c = connection.get()) {
    c->onlinePanel = engine::Ref<engine::GameObject>(panel);
    c->open(reachable);
    return;
  }
  if (!reachable) {
    MenuController::showMenuMessage("No Internet:");
    return;
  }
  MenuController::showMenuMessage("connecting..");
  rooms->connectForPlayer();
}

void MenuButtons::startSnakeLadder(bool againstComputer) {
  MatchConfig::snakeLadderComputer = againstComputer;
  world().loadScene(kSnakeLadderScene);
}

void MenuButtons::confirmLanguage() {
  if (LoadingPanel* loading = LoadingPanel::instance.get()) loading->invoke(calls::toLogin, 0.0);
  PlayerPrefs::setInt(keys::languageChosen, 1);
}

void MenuButtons::skipLanguage() {
  LocalizationManager::setCurrentLanguage(LocalizationManager::kDefaultLanguage);
  if (LoadingPanel* loading = LoadingPanel::instance.get()) loading->invoke(calls::toLogin, 0.0);
  PlayerPrefs::setInt(keys::languageChosen, 1);
}

void MenuButtons::logIn() {
  if (PlayerPrefs::getInt(keys::loggedIn) != 0) return;
  Session::startScreensPassed = false;
  if (engine::GameObject* login = loginPanel.get()) login->setActive(true);
  if (engine::GameObject* menu = menuPanel.get()) menu->setActive(false);
}

void MenuButtons::openStorePage() { promo::openLink(world(), kStorePageLink); }

void MenuButtons::flip(bool& flag, std::string_view key, engine::Image& image) {
  // every press turns the stored value over and the face shows what is stored; a flag of
  // its own made the first press after a scene load look like it did nothing
  const bool on = PlayerPrefs::getInt(key) != 1;
  PlayerPrefs::setInt(key, on ? 1 : 0);
  image.sprite = on ? onFace : offFace;
  flag = !on;
}

void MenuButtons::toggleSound(engine::Image& image) { flip(soundNextOn, keys::sound, image); }
void MenuButtons::toggleMusic(engine::Image& image) { flip(musicNextOn, keys::music, image); }
void MenuButtons::toggleVibration(engine::Image& image) { flip(vibrationNextOn, keys::vibration, image); }

void MenuButtons::storeDiceTag(engine::Image& image) { storeTag(image, keys::diceTag); }
void MenuButtons::storeBoardTag(engine::Image& image) { storeTag(image, keys::boardTag); }
void MenuButtons::storeTokenTag(engine::Image& image) { storeTag(image, keys::tokenTag); }

void MenuButtons::exposeFields(engine::FieldSink& s) const {
  s.field("musicNextOn", engine::FieldValue(musicNextOn));
  s.field("soundNextOn", engine::FieldValue(soundNextOn));
  s.field("vibrationNextOn", engine::FieldValue(vibrationNextOn));
  s.fieldObject("tick", tick.get());
}

}  // namespace game
