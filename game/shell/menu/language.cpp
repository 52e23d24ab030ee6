#include "game/shell/menu/language.h"

#include "engine/core/Ui.h"
#include "game/shell/menu/LocalizationManager.h"

namespace game {

void language::onEnable() {
  engine::GameObject* tic = Tic.get();
  if (!tic) return;
  const std::string& current = LocalizationManager::currentLanguage();
  // the last match wins; with none the tick stays where it was
  for (auto& ref : Languages) {
    engine::GameObject* button = ref.get();
    if (!button || button->name() != current) continue;
    if (engine::GameObject* mark = button->child(1))
      tic->transform().setPosition(mark->transform().position());
  }
}

void InputLanguage::start() {
  if (engine::Text* label = text.get()) label->text = "हिन्दी";
}

}  // namespace game
