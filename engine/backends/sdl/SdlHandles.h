#pragma once
// Owning handles for SDL objects, and the library set-up every window needs.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace engine::sdl {

/// A colour channel of 0..1 as SDL's byte, clamped.
inline Uint8 colourByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

struct SdlDeleter {
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
  void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
  void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;

// SDL video, SDL_image and SDL_ttf for the lifetime of this object.
class SdlSession {
 public:
  SdlSession();
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  bool ok() const { return m_error.empty(); }
  const std::string& error() const { return m_error; }

 private:
  std::string m_error;
  bool m_sdl = false, m_ttf = false, m_img = false, m_haptic = false;
};

struct WindowSetup {
  int width = 540, height = 960;
  std::optional<SDL_Point> position;  // of the window's top left corner on the desktop; centred without
  bool softwareRenderer = false;
  bool vsync = true;
  bool hidden = false;
  std::string title = "Ludo";
};

// A resizable, high-DPI aware window and its renderer. The accelerated
// renderer is tried first unless software is asked for, and software is the
// fallback. Empty pointers and `error` on failure.
struct Window {
  WindowPtr window;
  RendererPtr renderer;
  std::string error;
  explicit operator bool() const { return window && renderer; }
};
Window openWindow(const WindowSetup& setup);

// The renderer's output in pixels (the drawable size on a high-DPI screen).
SDL_Point outputSize(SDL_Renderer* renderer);

// Reads the renderer's current picture back; empty when it cannot.
SurfacePtr readPixels(SDL_Renderer* renderer);

}  // namespace engine::sdl
