// Every label of the menu, the match and Snake and Ladder, in every language,
// fits its box as the window draws it: a longer translation shrinks (never
// below 40 % of its size) rather than running out of its pill. A badge's
// words (a label on a pill picture that is not a button) also stay inside
// the pill as it is drawn, clear of its round ends: a box wider than the
// art's own shape would let them run over its edges.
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

// The pill a badge's label sits on: its parent's picture, when that is pill art and no button.
const Image* badgeUnder(const GameObject& label) {
  const GameObject* parent = label.parent();
  if (!parent || parent->getComponent<Button>()) return nullptr;
  const Image* pill = parent->getComponent<Image>();
  return pill && pill->sprite.rfind("ui/button_", 0) == 0 ? pill : nullptr;
}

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
  // the game's own art, to know how large a pill is drawn inside its box
  sdl::SpriteCache art(window.renderer.get(), LUDO_ASSETS_DIR);
  int checked = 0, badges = 0;
  for (const Scene& scene : scenes) {
    game::resetSharedStateForTests();
    World world;
    world.setAudioBackend(&audio);
    world.setService<platform::PlatformServices>(&platform);
    world.registerScene(scene.index, scene.name, scene.build);
    world.loadScene(scene.index);
    world.processPendingSceneLoad();
    for (auto* label : world.findObjectsOfType<game::LocalizedText>(true)) {
      auto* t = label->gameObject().getComponent<Text>();
      const Vec2 box = label->gameObject().transform().size();
      if (!t || box.x <= 0) continue;
      // measured in the canvas's own units, where the font size and the box are given
      const int size = static_cast<int>(t->fontSize);
      const int w = static_cast<int>(box.x), h = box.y > 0 ? static_cast<int>(box.y) : 0;
      for (const std::string& language : game::LocalizationManager::languages()) {
        const std::string words = game::LocalizationManager::translate(language, label->key);
        const int fitted = text->fittedPixelSize(words, size, t->bold, w, h);
        const SDL_Point drawn = text->measure(words, fitted, t->bold, w);
        EXPECT_LE(drawn.x, w) << scene.name << ": " << label->key << " in " << language << ": \"" << words
                              << "\"";
        if (h > 0)
          EXPECT_LE(drawn.y, h) << scene.name << ": " << label->key << " in " << language << ": \"" << words
                                << "\"";
        ++checked;
        const Image* pill = badgeUnder(label->gameObject());
        if (!pill) continue;
        const Vec2 pillBox = pill->gameObject().transform().size();
        const auto drawnPill =
            art.get(pill->sprite, static_cast<int>(pillBox.x), static_cast<int>(pillBox.y), 0, 0);
        ASSERT_FALSE(drawnPill.placeholder) << pill->sprite;
        const int room = drawnPill.width - drawnPill.height / 2;  // a quarter of its height off each end
        EXPECT_LE(drawn.x, room) << scene.name << ": the badge " << label->key << " in " << language << ": \""
                                 << words << "\" is " << drawn.x << " wide on a pill drawn "
                                 << drawnPill.width << " wide";
        EXPECT_LE(drawn.y, drawnPill.height)
            << scene.name << ": the badge " << label->key << " in " << language;
        ++badges;
      }
    }
  }
  EXPECT_GT(checked, 300) << "the scenes' labels were looked at";
  EXPECT_GE(badges, 4) << "the challenge card's badge, in four languages";
  std::filesystem::remove_all(data);
}

}  // namespace
