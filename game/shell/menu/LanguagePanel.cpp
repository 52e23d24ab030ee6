/*
 * Matches button names against the language in use and moves one shared tick to the button found.
 * A separate behaviour writes a fixed label at start.
 */
#include "game/shell/menu/LanguagePanel.h"

#include "engine/core/Log.h"
#include "engine/core/Ui.h"
#include "game/shell/menu/LocalizationManager.h"

namespace game {

void LanguagePanel::onEnable() {
  engine::GameObject* tic = tick.get();
  if (!tic) {
    engine::warnOnce("LanguagePanel: its tick is not set; the chosen language is not marked");
    return;
  }
  const std::string& current = LocalizationManager::currentLanguage();
  // the last match wins; with none the tick stays where it was
  for (auto& ref : languageButtons) {
    engine::GameObject* button = ref.get();
    // The name must equal the language name exactly, including case; unset references are skipped.
    if (!button || button->name() != current) continue;
    // World positions are used because the mark is the button's child and the tick may have
    // another parent.
    if (engine::GameObject* mark = button->child(1))
      tic->transform().setPosition(mark->transform().position());
  }
}

void HindiButtonLabel::start() {
  if (engine::Text* label = text.get()) label->text = "हिन्दी";
}

}  // namespace game
