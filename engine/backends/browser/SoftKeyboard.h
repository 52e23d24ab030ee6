#pragma once
// The phone's on-screen keyboard for the game's text fields. A browser opens it only for a
// focused text input, and only when the focus comes inside the player's own tap, so the page
// keeps one input, visually hidden (page/keyboard.js), and this side tells it where the field
// being edited is and which keyboard it wants, and takes what arrives there (an IME's
// compositions and Backspace included) as the field's text. A hardware keyboard types through
// the same input.
#include <string>

#include "engine/core/Handle.h"

namespace engine {
class World;
class InputField;
}  // namespace engine

namespace engine::browser {

class SoftKeyboard {
 public:
  // Hands itself to the page; the page forgets it again when it goes.
  explicit SoftKeyboard(World& world);
  ~SoftKeyboard();
  SoftKeyboard(const SoftKeyboard&) = delete;
  SoftKeyboard& operator=(const SoftKeyboard&) = delete;

  /// After every frame: opens the page's input over a field the game has started editing,
  /// closes it when the field closes, and shows it text the game changed itself.
  void afterFrame();

  // The page's calls (screen points are the world's pixels).
  /// A tap ends at this point: over a field the input opens at once, while the tap still
  /// counts as the player's (the game sees the tap's release at its next frame).
  void tap(float x, float y);
  /// The input's whole text now; answers the field's text after the change (a limit may cut it).
  const std::string& typed(const std::string& text);
  /// Enter, or the keyboard closed by the player: the edit ends as a tap elsewhere ends it.
  void done();

 private:
  InputField* edited() const;
  InputField* target() const;  // the edited field, or the one just tapped
  void open(InputField& field);
  void close();

  World& m_world;
  Ref<InputField> m_open;    // the field the input stands over
  Ref<InputField> m_tapped;  // opened by a tap whose release the game has not seen yet
  std::string m_shown;       // the text the input holds
};

}  // namespace engine::browser
