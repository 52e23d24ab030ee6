// The menu scene (build index 0): a loading panel that hands over to the
// log-in panel or the main menu; the main menu with its top bar, mode strip,
// side buttons and bottom tabs; the mode, reward, profile and settings
// panels; the language and quit panels, the message line and the advert.
#include "engine/core/Audio.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/DataNames.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/economy/MenuStartup.h"
#include "game/economy/PlayTime.h"
#include "game/profile/MenuController.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/menu/MenuGlue.h"
#include "game/scenes/menu/MenuParts.h"
#include "game/shell/BackgroundMusic.h"
#include "game/shell/SoundPlayer.h"
#include "game/shell/menu/Decorations.h"
#include "game/shell/menu/LocalizationManager.h"
#include "game/shell/menu/MenuButtons.h"
#include "game/shell/menu/PanelAnimator.h"
#include "game/shell/menu/Promotion.h"
#include "game/shell/menu/SceneSwitcher.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Ref;

void buildSoundPlayer(engine::World& world) {
  auto& obj = world.createObject("SoundManager");
  auto& sm = obj.addComponent<SoundPlayer>();
  auto source = [&](const char* name, const char* clip, bool loop = false) {
    // not bare field names: "Home" is the bottom bar's current tab
    auto& child = world.createObject(std::string("Sound ") + name, &obj);
    auto& src = child.addComponent<engine::AudioSource>();
    src.clip = std::string("sounds/") + clip;
    src.loop = loop;
    return Ref<engine::AudioSource>(src);
  };
  sm.stepSound = source("moveSound", "step");
  sm.diceSound = source("Dice", "dice");
  sm.clickSound = source("click", "click");
  sm.sweepSound = source("sweap", "sweep");
  sm.homeSound = source("Home", "home");
  sm.captureSound = source("Cut", "capture");
  sm.coinsSound = source("coinCol", "coins");
  sm.winSound = source("Win", "win");
  sm.messageSound = source("MessageSound", "message");
  sm.spinSound = source("spin", "spin", /*loop=*/true);
  sm.crowdSound = source("crowd", "crowd");

  auto& music = world.createObject("BackGroundMusic");
  auto& src = music.addComponent<engine::AudioSource>();
  src.clip = "sounds/music";
  src.loop = true;
  src.setVolume(0.6f);
  music.addComponent<BackgroundMusic>();
}

// One play-time counter per process: it survives scene loads, so a later
// load of the menu finds it and makes none.
void ensurePlayTimeCounter(engine::World& world) {
  if (!world.findObjectsOfType<PlayTime>(/*includeInactive=*/true).empty()) return;
  world.createObject("TotalTime").addComponent<PlayTime>();
}

}  // namespace

void buildMenuScene(engine::World& world) {
  for (const std::string& problem : LocalizationManager::problems()) world.log("string tables: " + problem);

  auto& cam = world.createObject("Main Camera");
  cam.setTag(tags::mainCamera);
  cam.addComponent<engine::Camera>();
  ensurePlayTimeCounter(world);
  buildSoundPlayer(world);

  auto refs = std::make_shared<menu::MenuRefs>();
  // the controllers every panel reaches
  auto& controller = world.createObject("MenuController");
  refs->controller = Ref<GameObject>(controller);
  refs->login = Ref<MenuController>(controller.addComponent<MenuController>());
  auto& buttons = controller.addComponent<MenuButtons>();
  refs->buttons = Ref<MenuButtons>(buttons);
  refs->scenes = Ref<SceneSwitcher>(controller.addComponent<SceneSwitcher>());
  auto& startWork = controller.addComponent<MenuStartup>();
  startWork.noticeText = [](std::string_view key) { return LocalizationManager::translate(key); };
  refs->startWork = Ref<MenuStartup>(startWork);
  refs->panelAnimator = Ref<PanelAnimator>(controller.addComponent<PanelAnimator>());
  controller.addComponent<AdvertPanelMarker>();
  controller.addComponent<AnalyticsMarker>();
  controller.addComponent<SaveMarker>();
  controller.addComponent<TestRenamer>();

  // the switch faces and flags start as the stored switches say, so the first
  // press of a switch turns it the other way
  buttons.onFace = "ui/switch_on";
  buttons.offFace = "ui/switch_off";
  buttons.soundNextOn = PlayerPrefs::getInt(keys::sound) != 1;
  buttons.musicNextOn = PlayerPrefs::getInt(keys::music) != 1;
  buttons.vibrationNextOn = PlayerPrefs::getInt(keys::vibration) != 1;

  auto& canvas = world.createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  canvas.addComponent<menu::ScreenFit>();
  refs->canvas = Ref<GameObject>(canvas);
  menu::Kit kit(world, refs->buttons);

  // drawn in this order: the menu under its overlays, the start screens over
  // the menu, then the language and quit panels, the message line, the advert
  kit.backdrop(canvas, "Background", "ui/background_menu").getComponent<engine::Image>()->raycastTarget =
      false;
  menu::buildMainMenu(kit, refs);
  menu::buildModePanels(kit, refs);
  menu::buildRewardPanels(kit, refs);
  menu::buildProfilePanels(kit, refs);
  menu::buildSettingsPanels(kit, refs);
  menu::buildStartScreens(kit, refs);
  menu::buildTopLayers(kit, refs);
  buttons.topBar = refs->top;
  buttons.modeStrip = refs->modes;
  // the bars slide back when a panel closes without its back button
  auto& keeper = refs->mainMenu->addComponent<menu::MenuBarsKeeper>();
  keeper.topBar = refs->top;
  keeper.modeStrip = refs->modes;
  keeper.panels = refs->coveringPanels();
  keeper.bottomBar = refs->bottomBar;
  keeper.homeTab = refs->homeTab;

  GameObject& advert = menu::buildGameAdvert(kit, canvas);
  // the advert follows each offline match that reached its result, once, unless it showed since
  if (Session::advertDue) advert.setActive(true);
}

}  // namespace game
