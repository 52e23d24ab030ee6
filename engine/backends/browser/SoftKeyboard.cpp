/*
 * Keeps the page's single text input in step with the field being edited. Control comes from two
 * sides: afterFrame follows the world's focus, while tap, typed and done arrive from the page
 * through the exported C functions at the end. Both sides share m_open, m_tapped and m_shown, so a
 * change to one of these affects what the other side does next. Without Emscripten the calls to
 * the page drop out and just this bookkeeping remains.
 */
#include "engine/backends/browser/SoftKeyboard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// The page's half is page/keyboard.js (Module.ludoKeyboard). clang-format reads these bodies as
// C++ and splits JavaScript's === and !==, so they use neither.
EM_JS(void, ludo_keyboard_attach, (void* keyboard), { Module.ludoKeyboard.attach(keyboard); });
EM_JS(void, ludo_keyboard_open,
      (float x, float y, float w, float h, int digits, const char* text, int characterLimit),
      { Module.ludoKeyboard.open(x, y, w, h, digits, UTF8ToString(text), characterLimit); });
EM_JS(void, ludo_keyboard_show, (const char* text), { Module.ludoKeyboard.show(UTF8ToString(text)); });
EM_JS(void, ludo_keyboard_close, (), { Module.ludoKeyboard.close(); });
#endif

namespace engine::browser {
namespace {

// The field a press at this object reaches, as the world's pointer would find it.
InputField* fieldOf(GameObject* hit) {
  // The nearest field, button, scrollbar or canvas going up decides: a plain label inside a field
  // reaches the field, a button inside it does not. A field that is not interactable ends the
  // search too.
  for (GameObject* o = hit; o; o = o->parent()) {
    if (auto* field = o->getComponent<InputField>()) return field->interactable ? field : nullptr;
    if (o->getComponent<Button>() || o->getComponent<Scrollbar>() || o->getComponent<Canvas>())
      return nullptr;
  }
  return nullptr;
}

}  // namespace

SoftKeyboard::SoftKeyboard(World& world) : m_world(world) {
#ifdef __EMSCRIPTEN__
  ludo_keyboard_attach(this);
#endif
}

SoftKeyboard::~SoftKeyboard() {
#ifdef __EMSCRIPTEN__
  ludo_keyboard_attach(nullptr);
#endif
}

InputField* SoftKeyboard::edited() const {
  InputField* f = m_world.focusedField();
  if (!f || !f->focused() || !f->interactable || !f->gameObject().activeInHierarchy()) return nullptr;
  return f;
}

InputField* SoftKeyboard::target() const {
  if (InputField* f = edited()) return f;
  // Covers the gap between a tap and the next frame, when the world may have no focused field yet.
  InputField* f = m_tapped.get();
  return f && f->gameObject().activeInHierarchy() ? f : nullptr;
}

void SoftKeyboard::afterFrame() {
  InputField* now = edited();
  m_tapped.reset();  // its release has been seen: from here the game says what is edited
  if (!now) {
    // This also takes back an input that tap opened when the game did not go on to focus the
    // field.
    if (m_open) close();
    return;
  }
  if (now != m_open.get()) {
    open(*now);
    return;
  }
  // Text from the page does not show up as a difference here, because typed has already stored the
  // field's version in m_shown.
  if (now->text() != m_shown) {
    m_shown = now->text();
#ifdef __EMSCRIPTEN__
    ludo_keyboard_show(m_shown.c_str());
#endif
  }
}

void SoftKeyboard::tap(float x, float y) {
  InputField* field = fieldOf(m_world.hitTest({x, y}).object);
  if (!field || !field->gameObject().activeInHierarchy()) return;
  m_tapped = Ref<InputField>(field);
  if (field != m_open.get()) open(*field);
}

const std::string& SoftKeyboard::typed(const std::string& text) {
  if (InputField* f = target()) {
    f->setText(text);
    // Read back from the field, since setText may not keep the text as given. With no target the
    // text is dropped and the answer is the previous one.
    m_shown = f->text();
  }
  return m_shown;
}

void SoftKeyboard::done() {
  if (InputField* f = target()) m_world.typeText(*f, f->text());
  m_tapped.reset();
  if (m_open) close();
}

void SoftKeyboard::open(InputField& field) {
  m_open = Ref<InputField>(field);
  m_shown = field.text();
  Vec2 screen = m_world.screenSize();
  // A field without a screen point is treated as standing in the middle of the screen.
  Vec2 centre = m_world.screenPointOf(field.gameObject()).value_or(Vec2{screen.x / 2, screen.y / 2});
  Vec2 size = field.gameObject().transform().size();
  if (Canvas* canvas = field.gameObject().getComponentInParent<Canvas>()) {
    float perPixel = canvas->scaleFactor(screen);
    // The size is in canvas units and the page wants pixels: 300 units at 1.5 units a pixel are
    // 200 pixels.
    if (perPixel > 0) size = {size.x / perPixel, size.y / perPixel};
  }
#ifdef __EMSCRIPTEN__
  // From centre to corner: a field 200 pixels wide centred at x 400 starts at 300.
  ludo_keyboard_open(centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y,
                     field.keyboard == InputField::Keyboard::Digits ? 1 : 0, m_shown.c_str(),
                     static_cast<int>(field.characterLimit));
#else
  (void)centre;
#endif
}

void SoftKeyboard::close() {
  m_open.reset();
  m_shown.clear();
#ifdef __EMSCRIPTEN__
  ludo_keyboard_close();
#endif
}

}  // namespace engine::browser

#ifdef __EMSCRIPTEN__
// What page/keyboard.js calls through Module.ccall, on the keyboard handed to it.
extern "C" {
EMSCRIPTEN_KEEPALIVE void ludo_keyboard_tap(engine::browser::SoftKeyboard* keyboard, float x, float y) {
  keyboard->tap(x, y);
}
EMSCRIPTEN_KEEPALIVE const char* ludo_keyboard_typed(engine::browser::SoftKeyboard* keyboard,
                                                     const char* text) {
  // The pointer leads into m_shown, so the caller must copy the text before another call changes
  // it. A null text counts as empty.
  return keyboard->typed(text ? text : "").c_str();
}
EMSCRIPTEN_KEEPALIVE void ludo_keyboard_done(engine::browser::SoftKeyboard* keyboard) { keyboard->done(); }
}
#endif
