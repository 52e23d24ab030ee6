#pragma once
// The UI model: canvases drawn over the world, with images, text labels,
// buttons, input fields and scroll bars. Positions are in canvas units
// (the reference resolution), origin at the parent's anchor point.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)
 public:
  int sortingOrder = 0;
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;  // 0 scales with the width, 1 with the height
  // Canvas units per screen pixel and the canvas size for a screen size.
  float scaleFactor(Vec2 screenSize) const;
  Vec2 canvasSize(Vec2 screenSize) const {
    return {screenSize.x / scaleFactor(screenSize), screenSize.y / scaleFactor(screenSize)};
  }
  Vec2 canvasToScreen(Vec3 canvasPoint, Vec2 screenSize) const;
  Vec2 screenToCanvas(Vec2 screen, Vec2 screenSize) const;
  void exposeFields(FieldSink& s) const override;
};

// Anything drawn on a canvas that can catch the pointer.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  bool enabled = true;
};

class Image : public Graphic {
  ENGINE_COMPONENT(Image)
 public:
  std::string sprite;
  float fillAmount = 1;  // 0..1, drawn as a radial or horizontal fill by the backend
  bool preserveAspect = false;
  void exposeFields(FieldSink& s) const override;
};

class Text : public Graphic {
  ENGINE_COMPONENT(Text)
 public:
  Text() { raycastTarget = false; }
  enum class Align { Left, Center, Right };
  std::string text;
  float fontSize = 40;
  Align align = Align::Center;
  bool bold = false;
  void exposeFields(FieldSink& s) const override;
};

class Button : public Component {
  ENGINE_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<std::function<void()>> onClick;
  void addListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
  void removeAllListeners() { onClick.clear(); }
  void click();  // what a completed tap does
  void exposeFields(FieldSink& s) const override;
};

class InputField : public Component {
  ENGINE_COMPONENT(InputField)
 public:
  bool interactable = true;
  std::string placeholder;
  size_t characterLimit = 0;  // 0: no limit
  // The keyboard a phone opens for it: a code wants the digits pad.
  enum class Keyboard { Text, Digits };
  Keyboard keyboard = Keyboard::Text;
  std::vector<std::function<void(const std::string&)>> onValueChanged;
  std::vector<std::function<void(const std::string&)>> onEndEdit;
  const std::string& text() const { return m_text; }
  // Sets the text (clipped to the limit) and tells the change handlers.
  void setText(std::string value);
  // Typed text: as setText, then the end-of-edit handlers.
  void submit(std::string value);
  bool focused() const { return m_focused; }
  void setFocused(bool f) { m_focused = f; }
  void exposeFields(FieldSink& s) const override;

 private:
  std::string m_text;
  bool m_focused = false;
};

class Scrollbar : public Component {
  ENGINE_COMPONENT(Scrollbar)
 public:
  bool interactable = true;
  std::vector<std::function<void(float)>> onValueChanged;
  float value() const { return m_value; }
  void setValue(float v);  // clamped to 0..1; handlers run when it changes
  // Sets the value without telling the handlers (scene set-up).
  void setValueWithoutNotify(float v);
  void exposeFields(FieldSink& s) const override;

 private:
  float m_value = 0;
};

}  // namespace engine
