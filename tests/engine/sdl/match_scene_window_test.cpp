// The real match scene in a window, drawn with the game's own art: for each
// main colour the view turns so that colour's yard is bottom-left, and the
// four yards show their colours in the order of play, clockwise.
#include <filesystem>
#include <map>

#include "engine/core/Audio.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/scenes/BoardGeometry.h"
#include "game/scenes/Scenes.h"
#include "tests/engine/sdl/WindowFixture.h"

using namespace engine;
using windowtest::distance;
using windowtest::pixelAt;
using windowtest::Rgb;

namespace {

const char* const kColours[4] = {"Blue", "Yellow", "Green", "Red"};

// The yards' colours in the board art (boards/classic), halfway along their gradients.
Rgb yardColour(const std::string& colour) {
  if (colour == "Blue") return {0x3b, 0x97, 0xee};
  if (colour == "Yellow") return {0xff, 0xcb, 0x37};
  if (colour == "Green") return {0x3e, 0xbf, 0x65};
  return {0xef, 0x4e, 0x53};
}

// Which yard colour a pixel is nearest to.
std::string nearestYardColour(Rgb c) {
  std::string best;
  for (const char* name : kColours)
    if (best.empty() || distance(c, yardColour(name)) < distance(c, yardColour(best))) best = name;
  return best;
}

class MatchInAWindow : public windowtest::WindowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    // the game's staged pictures, not the test squares
    sprites = std::make_unique<sdl::SpriteCache>(window.renderer.get(), LUDO_ASSETS_DIR);
    painter = std::make_unique<sdl::FrameRenderer>(window.renderer.get(), *sprites, *text);
    data = windowtest::freshDir("match-data");
    game::resetSharedStateForTests();
    game::PlayerPrefs::install(&store);
    for (auto key : {game::keys::sound, game::keys::music, game::keys::boardSkin, game::keys::diceSkin,
                     game::keys::tokenSkin})
      store.setInt(key, 1);
    platform = std::make_unique<platform::HeadlessPlatform>(data);
    world = std::make_unique<World>();
    world->setAudioBackend(&audio);
    world->setService<platform::PlatformServices>(platform.get());
    world->registerScene(game::kMenuScene, "Menu", [](World&) {});
    world->registerScene(game::kMatchScene, "Multiplayer 1", game::buildMatchScene);
  }
  void TearDown() override {
    world.reset();
    game::PlayerPrefs::install(nullptr);
    std::filesystem::remove_all(data);
    WindowTest::TearDown();
  }

  prefs::MemoryPrefStore store;
  RecordingAudioBackend audio;
  std::filesystem::path data;
  std::unique_ptr<platform::HeadlessPlatform> platform;
  std::unique_ptr<World> world;
};

}  // namespace

TEST_P(MatchInAWindow, YardsShowTheirColoursWithTheMainColourBottomLeft) {
  const std::string main = GetParam();
  SDL_Point out = sdl::outputSize(window.renderer.get());
  world->setScreenSize({float(out.x), float(out.y)});
  game::MatchConfig::mode = game::GameMode::Local;
  game::MatchConfig::seatCount = 4;
  game::MatchConfig::mainColour = game::parseColour(main);
  world->loadScene(game::kMatchScene);
  world->processPendingSceneLoad();
  for (int i = 0; i < 30; ++i) world->step(1.0 / 60);  // set-up turns the view

  auto pixels = paint(*world);
  ASSERT_TRUE(pixels);
  if (const char* dir = std::getenv("LUDO_TEST_SHOTS"))
    IMG_SavePNG(pixels.get(), (std::filesystem::path(dir) / ("match-" + main + ".png")).string().c_str());

  // each corner of the board on screen holds a 6x6 yard: count its pixels
  // close to each yard colour (its band and its tokens), clockwise from bottom-left
  Camera* cam = world->mainCamera();
  ASSERT_TRUE(cam);
  Vec2 screen = world->screenSize();
  float perUnit = screen.y * 0.5f / cam->orthographicSize;
  float yard = 6 * game::board::kCell * perUnit;
  float boardHalf = game::board::kBoardWidth / 2 * perUnit;
  const Vec2 corners[4] = {
      {-1, 1}, {-1, -1}, {1, -1}, {1, 1}};  // screen directions (y down): bottom-left, top-left, ...
  int first = 0;
  while (kColours[first] != main) ++first;
  for (int k = 0; k < 4; ++k) {
    Vec2 outer{screen.x * 0.5f + corners[k].x * boardHalf, screen.y * 0.5f + corners[k].y * boardHalf};
    std::map<std::string, int> counts;
    for (float dy = 2; dy < yard - 2; dy += 3)
      for (float dx = 2; dx < yard - 2; dx += 3) {
        Rgb c = pixelAt(pixels.get(), int(outer.x - corners[k].x * dx), int(outer.y - corners[k].y * dy));
        std::string name = nearestYardColour(c);
        if (distance(c, yardColour(name)) < 90) ++counts[name];
      }
    std::string expected = kColours[(first + k) % 4];
    int mine = counts[expected], others = 0;
    for (auto& [name, n] : counts)
      if (name != expected) others = std::max(others, n);
    EXPECT_GT(mine, 3 * others) << "main " << main << ", corner " << k << " should be " << expected;
    EXPECT_GT(mine, 300) << "main " << main << ", corner " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(MainColours, MatchInAWindow, ::testing::Values("Blue", "Yellow", "Green", "Red"));
