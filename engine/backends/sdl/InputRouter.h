#pragma once
// Turns SDL events into the world's input and the platform's events:
// mouse and touch taps (in the world's screen pixels), typing into the
// focused input field, Escape (or Android's back) as the back key, focus
// and quit.
#include "engine/backends/sdl/SdlHandles.h"
#include "engine/core/Math.h"

namespace engine {
class World;
class InputField;
namespace platform {
class PlatformServices;
}
}  // namespace engine

namespace engine::sdl {

class InputRouter {
 public:
  InputRouter(World& world, platform::PlatformServices& platform, SDL_Window* window);

  void handle(const SDL_Event& event);

  bool quitRequested() const { return m_quit; }
  // The window was uncovered or resized since the last call.
  bool takeExposed() {
    bool e = m_exposed;
    m_exposed = false;
    return e;
  }

  // The window was shown again after it was hidden, since the last call.
  bool takeShownAgain() {
    bool s = m_shownAgain;
    m_shownAgain = false;
    return s;
  }

  // A point in window coordinates (SDL's mouse units) in the world's screen pixels.
  Vec2 toScreen(float windowX, float windowY) const;

  // A touch the system took away (a cancelled touch, the window hidden or out of focus): the
  // finger counts as lifted, so the next one taps, and what it pressed is let go without a tap.
  void releaseEveryFinger();

 private:
  void press(Vec2 screen);
  void release(Vec2 screen);
  InputField* editedField() const;
  void endEditing();
  void onKey(const SDL_KeyboardEvent& key);
  void onWindow(const SDL_WindowEvent& e);
  void focus(bool focused);

  World& m_world;
  platform::PlatformServices& m_platform;
  SDL_Window* m_window;
  bool m_quit = false;
  bool m_exposed = false;
  bool m_hidden = false;
  bool m_shownAgain = false;
  bool m_focused = true;
  bool m_fingerDown = false;
  SDL_FingerID m_finger = 0;  // the one finger that taps; others are ignored until it lifts
};

}  // namespace engine::sdl
