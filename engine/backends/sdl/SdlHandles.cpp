#include "engine/backends/sdl/SdlHandles.h"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <string_view>

namespace engine::sdl {

// Subsystems are counted by SDL, so sessions may nest (a test holding one
// while the game loop opens its own); SDL itself ends with the last one.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

SdlSession::SdlSession() {
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    m_error = std::string("cannot start SDL video: ") + SDL_GetError();
    return;
  }
  m_sdl = true;
  if (TTF_Init() != 0) {
    m_error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    return;
  }
  m_ttf = true;
  // SVG is built in; PNG is what screenshots are written as
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    m_error = std::string("cannot start SDL_image with PNG: ") + IMG_GetError();
    return;
  }
  m_img = true;
  // vibration is a nicety: a machine without haptics still plays
  m_haptic = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
}

SdlSession::~SdlSession() {
  if (m_ttf) TTF_Quit();  // counted too
  if (m_haptic) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  if (!m_sdl) return;
  SDL_QuitSubSystem(kSubsystems);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
    if (m_img) IMG_Quit();
    SDL_Quit();
  }
}

namespace {

WindowPtr createWindow(const WindowSetup& setup) {
  Uint32 flags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (setup.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  const int x = setup.position ? setup.position->x : int(SDL_WINDOWPOS_CENTERED);
  const int y = setup.position ? setup.position->y : int(SDL_WINDOWPOS_CENTERED);
  return WindowPtr(SDL_CreateWindow(setup.title.c_str(), x, y, setup.width, setup.height, flags));
}

#ifndef __EMSCRIPTEN__
// The name of the OpenGL rasteriser behind an OpenGL renderer when it runs
// on the processor (Mesa's llvmpipe, softpipe or swrast: a display without
// a graphics card, such as Xvfb); empty for a graphics card or another API.
std::string softwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::string_view(info.name).find("opengl") != 0)
    return {};
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return {};
  std::string text(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
    if (text.find(soft) != std::string::npos) return text;
  return {};
}

// No graphics card the system's OpenGL could use (desktop Linux: no DRM
// device, no NVIDIA device): any OpenGL would draw on the processor, so it
// is not even loaded. A phone's apps cannot see those devices: not asked.
bool noGraphicsCard() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code error;
  bool dri =
      std::filesystem::is_directory("/dev/dri", error) && !std::filesystem::is_empty("/dev/dri", error);
  return !dri && !std::filesystem::exists("/dev/nvidia0", error);
#else
  return false;
#endif
}
#endif

}  // namespace

Window openWindow(const WindowSetup& setup) {
  Window w;
  bool software = setup.softwareRenderer;
#ifndef __EMSCRIPTEN__
  if (!software && noGraphicsCard() && !SDL_getenv("SDL_RENDER_DRIVER")) {
    spdlog::info("no graphics card: using the software renderer");
    software = true;
  }
#endif
  // SDL may put a software window's pixels through an OpenGL texture (on
  // Mesa's llvmpipe: threads and copies); software means software here
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  w.window = createWindow(setup);
  if (!w.window) {
    w.error = std::string("cannot open a window: ") + SDL_GetError();
    return w;
  }
  if (!software) {
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (setup.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    w.renderer.reset(SDL_CreateRenderer(w.window.get(), -1, rflags));
#ifndef __EMSCRIPTEN__
    // OpenGL on the processor repaints the whole window on every change with
    // a dozen threads and keeps its own copies: SDL's software renderer
    // paints only what changed, in this thread. Unless the player chose a
    // renderer (SDL_RENDER_DRIVER), the window is opened again without OpenGL.
    if (std::string soft = w.renderer ? softwareGl(w.renderer.get()) : "";
        !soft.empty() && !SDL_getenv("SDL_RENDER_DRIVER")) {
      spdlog::info("OpenGL draws on the processor here ({}): using the software renderer", soft);
      w.renderer.reset();
      w.window.reset();
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      w.window = createWindow(setup);
      if (!w.window) {
        w.error = std::string("cannot open a window: ") + SDL_GetError();
        return w;
      }
    }
#endif
  }
  if (!w.renderer) w.renderer.reset(SDL_CreateRenderer(w.window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!w.renderer) {
    w.error = std::string("cannot create a renderer: ") + SDL_GetError();
    w.window.reset();
    return w;
  }
  SDL_SetRenderDrawBlendMode(w.renderer.get(), SDL_BLENDMODE_BLEND);
  return w;
}

SDL_Point outputSize(SDL_Renderer* renderer) {
  SDL_Point p{0, 0};
  if (SDL_GetRendererOutputSize(renderer, &p.x, &p.y) != 0) return {0, 0};
  return p;
}

SurfacePtr readPixels(SDL_Renderer* renderer) {
  SDL_Point size = outputSize(renderer);
  if (size.x <= 0 || size.y <= 0) return {};
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return {};
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) != 0)
    return {};
  return surface;
}

}  // namespace engine::sdl
