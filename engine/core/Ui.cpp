/*
 * Converts points between screen pixels and a canvas centred on the screen, and passes UI changes
 * on to registered handlers. The text and scrollbar setters first bring input into range, return
 * early when nothing changed, then store it, mark an attached object's world dirty and notify.
 * Handler lists are copied before they run, so a handler may edit the original.
 */
#include "engine/core/Ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

// Blends the width and height ratios as logarithms: ratios 2 and 8 with a match of 0.5 give 4, not
// 5.
float Canvas::scaleFactor(Vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float lw = std::log2(screen.x / referenceResolution.x);
  float lh = std::log2(screen.y / referenceResolution.y);
  return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

// Canvas y points up and screen y down, hence the minus.
Vec2 Canvas::canvasToScreen(Vec3 p, Vec2 screen) const {
  float s = scaleFactor(screen);
  return {screen.x * 0.5f + p.x * s, screen.y * 0.5f - p.y * s};
}

Vec2 Canvas::screenToCanvas(Vec2 screen, Vec2 size) const {
  float s = scaleFactor(size);
  return {(screen.x - size.x * 0.5f) / s, (size.y * 0.5f - screen.y) / s};
}

void Canvas::exposeFields(FieldSink& s) const { s.field("sortingOrder", sortingOrder); }

void Image::exposeFields(FieldSink& s) const {
  s.field("sprite", sprite.c_str());
  if (fillAmount != 1) s.field("fillAmount", fillAmount);
  s.field("enabled", FieldValue(enabled));
}

void Text::exposeFields(FieldSink& s) const {
  s.field("text", text.c_str());
  // white is every label's default: only another ink is worth a field
  if (!(color == Color::white()))
    s.field("color", FieldValue(std::vector<std::string>{std::to_string(color.r), std::to_string(color.g),
                                                         std::to_string(color.b), std::to_string(color.a)}));
}

void Button::click() {
  auto handlers = onClick;  // a handler may change the list
  Ref<Button> self(this);
  for (auto& h : handlers) {
    // A handler may destroy this button; the rest are then skipped.
    if (!self) return;
    h();
  }
}

void Button::exposeFields(FieldSink& s) const { s.field("interactable", FieldValue(interactable)); }

void InputField::setText(std::string value) {
  // The limit counts bytes, and 0 means none. With limit 4, "abcé" has 5 bytes and the cut falls
  // inside é, so it moves back to 3.
  if (characterLimit > 0 && value.size() > characterLimit) {
    // cut at a character boundary, never inside a UTF-8 sequence
    size_t cut = characterLimit;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    value.resize(cut);
  }
  if (value == m_text) return;
  m_text = std::move(value);
  if (isAttached()) world().markDirty();
  auto handlers = onValueChanged;
  for (auto& h : handlers) h(m_text);
}

// End-edit handlers run even when the text is unchanged, and receive it as cut by setText.
void InputField::submit(std::string value) {
  setText(std::move(value));
  m_focused = false;
  auto handlers = onEndEdit;
  for (auto& h : handlers) h(m_text);
}

void InputField::exposeFields(FieldSink& s) const {
  s.field("text", m_text.c_str());
  s.field("interactable", FieldValue(interactable));
  s.field("focused", FieldValue(m_focused));
}

void Scrollbar::setValue(float v) {
  // clamp would let NaN through, so it becomes 0 first.
  v = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
  if (v == m_value) return;
  m_value = v;
  if (isAttached()) world().markDirty();
  auto handlers = onValueChanged;
  for (auto& h : handlers) h(m_value);
}

void Scrollbar::setValueWithoutNotify(float v) { m_value = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f); }

void Scrollbar::exposeFields(FieldSink& s) const {
  s.field("value", m_value);
  s.field("interactable", FieldValue(interactable));
}

}  // namespace engine
