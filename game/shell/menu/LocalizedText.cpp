/*
 * Keeps a label in the current language by comparing the revision it last showed with the
 * manager's.
 */
#include "game/shell/menu/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "game/shell/menu/LocalizationManager.h"

namespace game {

// A change of key alone is not noticed here; it needs a call to refresh().
void LocalizedText::update() {
  if (m_shownRevision != LocalizationManager::revision()) refresh();
}

void LocalizedText::refresh() {
  // Recorded even without a label, so such an object does not retry every frame.
  m_shownRevision = LocalizationManager::revision();
  if (auto* label = gameObject().getComponent<engine::Text>())
    label->text = LocalizationManager::translate(key);
}

void LocalizedText::exposeFields(engine::FieldSink& s) const { s.field("key", key.c_str()); }

}  // namespace game
