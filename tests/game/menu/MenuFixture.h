#pragma once
// Drives the real menu scene headlessly: a fresh profile (in-memory store) and
// a recording platform per case, frames of 1/60 s, taps at objects' screen points.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Audio.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/profile/MenuController.h"
#include "game/scenes/Scenes.h"
#include "game/shell/menu/LocalizationManager.h"
#include "game/shell/menu/SceneSwitcher.h"
#include "tests/support/GameWorld.h"

namespace menutest {

using engine::GameObject;
using game::PlayerPrefs;
namespace keys = game::keys;

using testsupport::kFrame;

class MenuFixture : public ::testing::Test {
 protected:
  engine::RecordingAudioBackend audio;
  engine::prefs::MemoryPrefStore store;
  std::unique_ptr<engine::platform::HeadlessPlatform> platform;
  engine::World world;
  int quitRequests = 0;

  void SetUp() override {
    game::LocalizationManager::resetForTests();
    auto folder = std::filesystem::temp_directory_path() / ("ludo-menu-test-" + std::to_string(::getpid()));
    platform = std::make_unique<engine::platform::HeadlessPlatform>(folder);
    testsupport::setUpGameWorld(world, store, &audio, platform.get());
    world.setScreenSize({540, 960});
    game::registerScenes(world);
    game::SceneSwitcher::quitApplication = [this](engine::World&) { ++quitRequests; };
  }

  void TearDown() override {
    game::SceneSwitcher::quitApplication = nullptr;
    testsupport::tearDownGameWorld();
  }

  // A player who has been here before: language chosen, guest bonus taken, a name.
  void returningPlayer(int coins) {
    PlayerPrefs::setInt(keys::languageChosen, 1);
    PlayerPrefs::setInt(keys::firstStart, 1);
    PlayerPrefs::setInt(keys::updateBonusGiven, 1);
    PlayerPrefs::setString(keys::userName, "Guest1234");
    PlayerPrefs::setInt(keys::coins, coins);
  }

  void clearStore() {
    for (const std::string& key : store.keys()) store.deleteKey(key);
  }

  // Loads the menu and runs its first frame.
  void openMenu() {
    world.loadScene(game::kMenuScene);
    world.processPendingSceneLoad();
    step();
  }

  // Through the start screens to the main menu, as a tap on the guest button does.
  void openMainMenu() {
    openMenu();
    step();
    if (active("Canvas/Language Panel")) tap("Canvas/Language Panel/Panel/StartButtons/OK");
    // back in the same run the menu opens without the log-in panel
    if (active("Canvas/LogIn Panel")) tap("Canvas/LogIn Panel/PlayAsGuest");
    step();
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.step(kFrame);
  }
  void run(double seconds) { step(static_cast<int>(seconds / kFrame + 0.5)); }

  GameObject& at(const std::string& path) {
    GameObject* obj = world.findByPath(path);
    if (!obj) ADD_FAILURE() << "no object at " << path;
    return obj ? *obj : *world.roots().front();
  }
  bool active(const std::string& path) {
    GameObject* obj = world.findByPath(path);
    return obj && obj->activeInHierarchy();
  }

  // A press and release at the object's centre, delivered in the next frame.
  void tap(GameObject& obj) {
    world.hitTest({0, 0});  // lays the canvases out for the current screen
    auto point = world.screenPointOf(obj);
    ASSERT_TRUE(point.has_value());
    auto hit = world.hitTest(*point);
    EXPECT_TRUE(hit.object && (hit.object == &obj || hit.object->isChildOf(obj)))
        << "a tap on " << world.pathOf(obj) << " reaches "
        << (hit.object ? world.pathOf(*hit.object) : "nothing");
    world.pointerDown(*point);
    world.pointerUp(*point);
    step();
  }
  void tap(const std::string& path) { tap(at(path)); }

  void backKey() {
    world.backKey();
    step();
  }

  std::string text(const std::string& path) {
    auto* label = at(path).getComponent<engine::Text>();
    return label ? label->text : "<no label>";
  }
  std::string message() {
    auto* login = game::MenuController::instance.get();
    auto* line = login ? login->message.get() : nullptr;
    return line && line->gameObject().parent()->activeSelf() ? line->text : "";
  }
  int coins() { return PlayerPrefs::getInt(keys::coins); }
};

}  // namespace menutest
