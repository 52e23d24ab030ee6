// Every label of the menu, the match and Snake and Ladder, in every language,
// fits its box as the window draws it: a longer translation shrinks (never
// below 40 % of its size) rather than running out of its pill.
#include <filesystem>

#include "engine/core/Audio.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/scenes/Scenes.h"
#include "game/shell/menu/LocalizationManager.h"
#include "game/shell/menu/LocalizedText.h"
#include "tests/engine/sdl/WindowFixture.h"

using namespace engine;

namespace {

class LabelsFit : public windowtest::WindowTest {
 protected:
  // The test installs a pointer to a store that is local to it, so the pointer is taken out here
  // before anything else can use it. The localization state is reset too, so that no later test
  // inherits it.
  void TearDown() override {
    game::PlayerPrefs::install(nullptr);
    game::LocalizationManager::resetForTests();
    WindowTest::TearDown();
  }
};

// Builds each scene in a world of its own, then fits and measures every translation of each label
// with the window's text renderer. Nothing is painted.
TEST_F(LabelsFit, EveryLabelFitsItsBoxInEveryLanguage) {
  prefs::MemoryPrefStore store;
  game::PlayerPrefs::install(&store);
  RecordingAudioBackend audio;
  const auto data = windowtest::freshDir("labels-data");
  platform::HeadlessPlatform platform(data);
  struct Scene {
    int index;
    const char* name;
    void (*build)(World&);
  };
  const Scene scenes[] = {{game::kMenuScene, "Menu", game::buildMenuScene},
                          {game::kMatchScene, "Multiplayer 1", game::buildMatchScene},
                          {game::kSnakeLadderScene, "SnakeAndLadder", game::buildSnakeLadderScene}};
  int checked = 0;
  for (const Scene& scene : scenes) {
    game::resetSharedStateForTests();
    // The audio backend and the platform are declared outside the loop, so they outlive each world
    // that is handed their addresses.
    World world;
    world.setAudioBackend(&audio);
    world.setService<platform::PlatformServices>(&platform);
    world.registerScene(scene.index, scene.name, scene.build);
    world.loadScene(scene.index);
    world.processPendingSceneLoad();
    for (auto* label : world.findObjectsOfType<game::LocalizedText>(true)) {
      auto* t = label->gameObject().getComponent<Text>();
      const Vec2 box = label->gameObject().transform().size();
      // Without a text or a width there is no box to fit, so such a label is skipped and not
      // counted.
      if (!t || box.x <= 0) continue;
      // measured in the canvas's own units, where the font size and the box are given
      const int size = static_cast<int>(t->fontSize);
      // Fractions are cut off, so the limit is never looser than the real box: a width of 199.6 is
      // tested as 199. A height of 0 stands for no limit, and then only the width is checked.
      const int w = static_cast<int>(box.x), h = box.y > 0 ? static_cast<int>(box.y) : 0;
      for (const std::string& language : game::LocalizationManager::languages()) {
        const std::string words = game::LocalizationManager::translate(language, label->key);
        const int fitted = text->fittedPixelSize(words, size, t->bold, w, h);
        // Measures at the size the fitting chose, with the same weight and width. Words still too
        // long at the smallest size allowed are caught here.
        const SDL_Point drawn = text->measure(words, fitted, t->bold, w);
        EXPECT_LE(drawn.x, w) << scene.name << ": " << label->key << " in " << language << ": \"" << words
                              << "\"";
        if (h > 0)
          EXPECT_LE(drawn.y, h) << scene.name << ": " << label->key << " in " << language << ": \"" << words
                                << "\"";
        ++checked;
      }
    }
  }
  // Guards against passing because no labels were found. The count is of label and language pairs,
  // so one label in three languages adds 3.
  EXPECT_GT(checked, 300) << "the scenes' labels were looked at";
  std::filesystem::remove_all(data);
}

}  // namespace
