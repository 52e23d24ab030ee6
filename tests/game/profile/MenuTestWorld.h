#pragma once
// A headless world with what every menu behaviour leans on: a fresh preference
// store, a recording platform and sound device, the sound player, and the
// sign-in controller with its message line and quit panel. Helpers make UI
// objects and drive frames and taps.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

#include "engine/core/Audio.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/profile/MenuController.h"
#include "game/shell/SoundPlayer.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/game/LocalTime.h"
#include "tests/support/GameWorld.h"

namespace menutest {

using testsupport::kFrame;

using testclock::localTime;

struct MenuTestWorld : ::testing::Test {
  // the world is declared last, so it goes first and its sources give their voices back
  TempDir dataDir;
  engine::platform::HeadlessPlatform platform{dataDir.path()};
  engine::RecordingAudioBackend audio;
  engine::prefs::MemoryPrefStore store;
  engine::World world;
  std::vector<std::string> logLines;

  engine::GameObject* canvas = nullptr;
  game::SoundPlayer* sounds = nullptr;
  game::MenuController* signIn = nullptr;
  engine::GameObject* messageBox = nullptr;
  engine::GameObject* quitPanel = nullptr;

  void SetUp() override {
    testsupport::setUpGameWorld(world, store, &audio, &platform);
    world.setLogger([this](const std::string& line) { logLines.push_back(line); });
    world.setWallClock([this] { return wallClock; });
  }
  void TearDown() override {
    testsupport::tearDownGameWorld();
    world.setAudioBackend(nullptr);
  }

  std::chrono::system_clock::time_point wallClock = localTime(2024, 3, 14, 10, 0, 0);

  // ----- building
  engine::GameObject& makeCanvas() {
    auto& c = world.createObject("Canvas");
    c.addComponent<engine::Canvas>();
    canvas = &c;
    return c;
  }
  engine::GameObject& uiObject(const std::string& name, engine::GameObject* parent,
                               engine::Vec2 size = {200, 100}, engine::Vec3 at = {}) {
    auto& o = world.createObject(name, parent ? parent : canvas);
    o.transform().setSize(size);
    o.transform().setLocalPosition(at);
    return o;
  }
  engine::Text& label(const std::string& name, engine::GameObject* parent, std::string text = {}) {
    auto& t = uiObject(name, parent).addComponent<engine::Text>();
    t.text = std::move(text);
    return t;
  }

  // The sound player with one source per effect, clips named "sounds/<field>".
  game::SoundPlayer& makeSoundPlayer() {
    auto& obj = world.createObject("SoundManager");
    auto& sm = obj.addComponent<game::SoundPlayer>();
    auto source = [&](const char* name) {
      auto& src = world.createObject(name, &obj).addComponent<engine::AudioSource>();
      src.clip = std::string("sounds/") + name;
      return engine::Ref<engine::AudioSource>(src);
    };
    sm.sweepSound = source("sweep");
    sm.clickSound = source("click");
    sm.coinsSound = source("coins");
    sm.spinSound = source("spin");
    sm.spinSound->loop = true;  // as the menu plays it
    sm.crowdSound = source("crowd");
    sounds = &sm;
    return sm;
  }

  // The sign-in controller with its message line (in an inactive box) and quit panel.
  game::MenuController& makeSignIn() {
    if (!canvas) makeCanvas();
    auto& obj = uiObject("LogInManager", canvas);
    auto& p = obj.addComponent<game::MenuController>();
    messageBox = &uiObject("MessageBox", canvas);
    p.message = engine::Ref<engine::Text>(label("Message", messageBox));
    messageBox->setActive(false);
    quitPanel = &uiObject("QuitPanel", canvas);
    quitPanel->setActive(false);
    p.quitPanel = engine::Ref<engine::GameObject>(*quitPanel);
    signIn = &p;
    return p;
  }

  // The usual surroundings: canvas, sound player, sign-in controller.
  void makeMenuBasics() {
    makeCanvas();
    makeSoundPlayer();
    makeSignIn();
  }

  // ----- driving
  void frame() { world.step(kFrame); }
  void run(double seconds) {
    int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) world.step(kFrame);
  }
  void press(const engine::GameObject& obj) {
    auto at = world.screenPointOf(obj);
    ASSERT_TRUE(at) << "no screen point for " << obj.name();
    world.pointerDown(*at);
  }
  void release(const engine::GameObject& obj) {
    auto at = world.screenPointOf(obj);
    ASSERT_TRUE(at) << "no screen point for " << obj.name();
    world.pointerUp(*at);
  }
  // A tap delivered in the next frame.
  void tap(const engine::GameObject& obj) {
    press(obj);
    release(obj);
    frame();
  }
  void backKey() {
    world.backKey();
    frame();
  }

  int coins() const { return store.getInt(game::keys::coins); }
  size_t plays(const std::string& clip) const { return audio.playCount(clip); }
  std::string messageText() const {
    return signIn && signIn->message ? signIn->message->text : std::string();
  }
  bool messageShown() const { return messageBox && messageBox->activeSelf(); }
};

}  // namespace menutest
