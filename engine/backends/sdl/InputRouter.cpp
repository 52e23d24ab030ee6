/*
 * Turns each SDL event given to handle into calls on the world and the platform. Positions are
 * first brought to the world's screen pixels, and the field being edited is looked up afresh for
 * each key, text or press instead of being remembered. Quit, exposure and being shown again are
 * only noted in flags, which the owner polls between events. One finger at a time is followed from
 * down to up, and losing the window or focus lets it go early.
 */
#include "engine/backends/sdl/InputRouter.h"

#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"

namespace engine::sdl {
namespace {

// The text without its last character (a whole UTF-8 sequence).
std::string withoutLastCharacter(std::string text) {
  if (text.empty()) return text;
  // "aé" is the bytes 61 C3 A9: cut starts at 2, steps back over the continuation byte A9 to the
  // lead byte C3 at 1, and the resize leaves "a".
  size_t cut = text.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

}  // namespace

InputRouter::InputRouter(World& world, platform::PlatformServices& platform, SDL_Window* window)
    : m_world(world), m_platform(platform), m_window(window) {}

Vec2 InputRouter::toScreen(float x, float y) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(m_window, &w, &h);
  Vec2 screen = m_world.screenSize();
  // A window without a size would divide by zero, so the point passes unscaled. Otherwise x = 100
  // in a window 400 wide becomes 200 on a screen 800 wide.
  if (w <= 0 || h <= 0) return {x, y};
  return {x * screen.x / static_cast<float>(w), y * screen.y / static_cast<float>(h)};
}

InputField* InputRouter::editedField() const {
  InputField* f = m_world.focusedField();
  // A focused field that is not interactable, or whose object is inactive, counts as none: typing
  // and presses then leave it alone.
  if (!f || !f->focused() || !f->interactable || !f->gameObject().activeInHierarchy()) return nullptr;
  return f;
}

void InputRouter::endEditing() {
  // as a phone's keyboard closing: the field's end-of-edit handlers run
  if (InputField* f = editedField()) m_world.typeText(*f, f->text());
}

void InputRouter::press(Vec2 screen) {
  if (InputField* f = editedField()) {
    GameObject* hit = m_world.hitTest(screen).object;
    GameObject& own = f->gameObject();
    // A press on the field or its children keeps the edit going. Anywhere else ends it, before the
    // world hears of the press.
    if (!hit || (hit != &own && !hit->isChildOf(own))) endEditing();
  }
  m_world.pointerDown(screen);
}

void InputRouter::release(Vec2 screen) { m_world.pointerUp(screen); }

void InputRouter::releaseEveryFinger() {
  if (!m_fingerDown) return;
  m_fingerDown = false;
  // let go far off the screen: whatever was pressed is released, nothing is tapped
  release({-1e6f, -1e6f});
}

void InputRouter::focus(bool focused) {
  // Background and window events can report the same change twice; only a real change is passed
  // on.
  if (focused == m_focused) return;
  m_focused = focused;
  m_platform.notifyFocus(focused);
  m_world.notifyFocus(focused);
}

void InputRouter::onKey(const SDL_KeyboardEvent& key) {
  SDL_Keycode code = key.keysym.sym;
  if (code == SDLK_ESCAPE || code == SDLK_AC_BACK) {
    // Holding the key goes back once, while backspace below does repeat.
    if (!key.repeat) m_world.backKey();
    return;
  }
  InputField* f = editedField();
  if (!f) return;
  if (code == SDLK_BACKSPACE) {
    f->setText(withoutLastCharacter(f->text()));
  } else if (code == SDLK_RETURN || code == SDLK_KP_ENTER) {
    if (!key.repeat) endEditing();
  } else if (code == SDLK_v && (key.keysym.mod & KMOD_CTRL)) {
    if (char* clip = SDL_GetClipboardText()) {
      std::string pasted(clip);
      SDL_free(clip);
      // one line only: a pasted line break would end nothing and show as a box
      for (char& ch : pasted)
        if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
      f->setText(f->text() + pasted);
    }
  }
}

void InputRouter::onWindow(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: focus(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // a finger lifted while the window was away is never reported
      releaseEveryFinger();
      focus(false);
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      m_hidden = true;
      releaseEveryFinger();
      break;
    case SDL_WINDOWEVENT_SHOWN:
      // Being shown counts only after being hidden, and stays noted until taken.
      m_shownAgain = m_shownAgain || m_hidden;
      m_hidden = false;
      break;
    case SDL_WINDOWEVENT_MINIMIZED: releaseEveryFinger(); break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED: m_exposed = true; break;
    default: break;
  }
}

void InputRouter::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: m_quit = true; break;
    case SDL_APP_WILLENTERBACKGROUND:
      releaseEveryFinger();
      focus(false);
      break;
    case SDL_APP_DIDENTERFOREGROUND: focus(true); break;
    case SDL_WINDOWEVENT: onWindow(e.window); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // touches arrive as finger events; SDL's mouse copies of them are skipped
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        press(toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      else
        release(toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_FINGERDOWN:
      if (m_fingerDown) break;
      m_fingerDown = true;
      m_finger = e.tfinger.fingerId;
      // Finger positions are fractions of the window, so they skip toScreen: 0.5 on a screen 800
      // wide is 400.
      press({e.tfinger.x * m_world.screenSize().x, e.tfinger.y * m_world.screenSize().y});
      break;
    case SDL_FINGERUP:
      // Drops the lift of an ignored second finger, or of one already let go.
      if (!m_fingerDown || e.tfinger.fingerId != m_finger) break;
      m_fingerDown = false;
      release({e.tfinger.x * m_world.screenSize().x, e.tfinger.y * m_world.screenSize().y});
      break;
    case SDL_TEXTINPUT:
      if (InputField* f = editedField()) f->setText(f->text() + e.text.text);
      break;
    case SDL_KEYDOWN: onKey(e.key); break;
    default: break;
  }
}

}  // namespace engine::sdl
