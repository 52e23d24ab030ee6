#pragma once
// A label that shows the text of `key` in the language in use, and follows a
// language switch at the next frame tick.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace game {

class LocalizedText : public engine::Behaviour {
  ENGINE_COMPONENT(LocalizedText)
 public:
  std::string key;

  void onEnable() override { refresh(); }
  void update() override;
  void refresh();
  void exposeFields(engine::FieldSink& s) const override;

 private:
  uint64_t m_shownRevision = 0;
};

}  // namespace game
