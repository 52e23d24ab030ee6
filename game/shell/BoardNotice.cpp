/*
 * Writes a text into a label two levels below the notice object and restarts the box's animation.
 * start() registers the shared instance that showNotice() goes through; with no instance a notice
 * is dropped.
 */
#include "game/shell/BoardNotice.h"

#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ui.h"

namespace game {

namespace {
// Null when either child level or the text component is absent, so callers need only one check.
engine::Text* labelOf(const engine::GameObject& notice) {
  engine::GameObject* box = notice.child(0);
  engine::GameObject* holder = box ? box->child(0) : nullptr;
  return holder ? holder->getComponent<engine::Text>() : nullptr;
}
}  // namespace

void BoardNotice::start() {
  instance = engine::Ref<BoardNotice>(this);
  show("Ready!");
}

void BoardNotice::show(const std::string& text) {
  // A missing label does not stop the box from being animated; only a missing box does.
  if (engine::Text* label = labelOf(gameObject())) label->text = text;
  engine::GameObject* box = gameObject().child(0);
  if (!box) {
    engine::warnOnce("BoardNotice: its box is missing; notices are not shown");
    return;
  }
  // Enabling a box that is already active is no new activation, so it goes off first.
  box->setActive(false);
  box->setActive(true);
  // activation restarts the box's animation from its first state
  if (auto* anim = box->getComponent<engine::Animator>(); anim && !anim->states.empty())
    anim->play(anim->states.front().name);
}

std::string BoardNotice::currentText() const {
  engine::Text* label = labelOf(gameObject());
  return label ? label->text : std::string();
}

void BoardNotice::exposeFields(engine::FieldSink& s) const {
  s.field("text", engine::FieldValue(currentText()));
}

void showNotice(const std::string& text) {
  if (BoardNotice* notice = BoardNotice::instance.get()) notice->show(text);
}

}  // namespace game
