#include "engine/backends/sdl/SdlHandles.h"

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
}

SdlSession::~SdlSession() {
  if (m_ttf) TTF_Quit();  // counted too
  if (!m_sdl) return;
  SDL_QuitSubSystem(kSubsystems);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
    if (m_img) IMG_Quit();
    SDL_Quit();
  }
}

Window openWindow(const WindowSetup& setup) {
  Window w;
  // SDL may put a software window's pixels through an OpenGL texture (on
  // Mesa's llvmpipe: threads and copies); software means software here
  if (setup.softwareRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 flags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (setup.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  w.window.reset(SDL_CreateWindow(setup.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  setup.width, setup.height, flags));
  if (!w.window) {
    w.error = std::string("cannot open a window: ") + SDL_GetError();
    return w;
  }
  if (!setup.softwareRenderer) {
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (setup.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    w.renderer.reset(SDL_CreateRenderer(w.window.get(), -1, rflags));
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
