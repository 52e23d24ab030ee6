/*
 * Gives each test a fresh assets folder, an SDL session, a window and the objects that draw into
 * it. SetUp builds them from the session upwards, since each later one is made from the earlier
 * ones, and TearDown undoes that order. paint() fits the world to the renderer's output, draws its
 * list and returns the pixels, which pixelAt() and distance() let a test compare by colour.
 */
#pragma once
// A real SDL window with the software renderer (the same pixels on every
// machine), the test scene's pictures in a private assets folder, and pixel
// reading. Runs under Xvfb; without any display SDL's offscreen driver is used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/backends/sdl/FrameRenderer.h"
#include "engine/backends/sdl/SdlHandles.h"
#include "tests/engine/sdl/TestScene.h"

namespace windowtest {

// The process id keeps test programs running at once apart. Within one process the same name gives
// the same folder, so a second call empties what the first one held.
inline std::filesystem::path freshDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("ludo-sdl-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void useADisplay() {
  // An empty DISPLAY counts as none, and a driver already chosen in SDL_VIDEODRIVER is kept.
  const char* display = std::getenv("DISPLAY");
  if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

struct Rgb {
  int r, g, b;
};
// Takes 0xRRGGBB: 0xFFD000 gives {255, 208, 0}.
inline Rgb rgbOf(unsigned hex) { return {int(hex >> 16) & 0xFF, int(hex >> 8) & 0xFF, int(hex) & 0xFF}; }
inline int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

inline Rgb pixelAt(SDL_Surface* s, int x, int y) {
  // The pitch is a row's length in bytes, so the row is found on a byte pointer before x counts
  // whole pixels. The surface must have 32-bit pixels and hold (x, y), as neither is checked.
  Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
  Uint8 r, g, b;
  SDL_GetRGB(p, s->format, &r, &g, &b);
  return {r, g, b};
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { useADisplay(); }

  void SetUp() override {
    assets = freshDir("assets");
    scene::writePictures(assets);
    session = std::make_unique<engine::sdl::SdlSession>();
    ASSERT_TRUE(session->ok()) << session->error();
    engine::sdl::WindowSetup setup;
    setup.softwareRenderer = true;
    setup.vsync = false;
    window = engine::sdl::openWindow(setup);
    ASSERT_TRUE(window) << window.error;
    sprites = std::make_unique<engine::sdl::SpriteCache>(window.renderer.get(), assets);
    text = std::make_unique<engine::sdl::TextRenderer>(window.renderer.get(), engine::sdl::findFonts(assets));
    painter = std::make_unique<engine::sdl::FrameRenderer>(window.renderer.get(), *sprites, *text);
  }

  void TearDown() override {
    // TearDown also runs when an assertion ended SetUp early, so some of these may still be null;
    // resetting them is then harmless.
    painter.reset();
    text.reset();
    sprites.reset();
    window = {};
    session.reset();
    std::filesystem::remove_all(assets);
  }

  // Paints the world's frame and reads it back.
  engine::sdl::SurfacePtr paint(engine::World& w) {
    SDL_Point out = engine::sdl::outputSize(window.renderer.get());
    w.setScreenSize({float(out.x), float(out.y)});
    painter->draw(engine::draw::buildDrawList(w),
                  ++paints);  // a second apart: no size animation between them
    return engine::sdl::readPixels(window.renderer.get());
  }
  double paints = 0;

  std::filesystem::path assets;
  std::unique_ptr<engine::sdl::SdlSession> session;
  engine::sdl::Window window;
  std::unique_ptr<engine::sdl::SpriteCache> sprites;
  std::unique_ptr<engine::sdl::TextRenderer> text;
  std::unique_ptr<engine::sdl::FrameRenderer> painter;
};

}  // namespace windowtest
