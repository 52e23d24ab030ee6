#pragma once
// The board notice: one word over the board ("Ready!", "CUT!", "HOME!"...).
// Child 0 is the notice box, whose activation plays its show-and-fade
// animation; child 0 of the box carries the text label.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class BoardNotice : public engine::Behaviour {
  ENGINE_COMPONENT(BoardNotice)
 public:
  static inline engine::Ref<BoardNotice> instance;

  void start() override;
  // A new text replaces one still showing and gets the full show time.
  void show(const std::string& text);
  std::string currentText() const;
  void exposeFields(engine::FieldSink& s) const override;
};

// Shows a notice on the current match's board, if there is one.
void showNotice(const std::string& text);

}  // namespace game
