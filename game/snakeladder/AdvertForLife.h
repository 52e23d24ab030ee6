#pragma once
// The house advert behind the lives panel's WATCH: one of the maker's other games, shown for a
// few seconds before its close button appears. Once it has been shown that long, its closing
// (by that button, by PLAY NOW or by the back key) stores one more life; closed sooner, nothing.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/CallNames.h"

namespace engine {
class GameObject;
}

namespace game {

class AdvertForLife : public engine::Behaviour {
  ENGINE_COMPONENT(AdvertForLife)
  ENGINE_METHODS(AdvertForLife, {calls::advertWatched, &AdvertForLife::watched})
 public:
  static constexpr double kWatchSeconds = 5;
  engine::Ref<engine::GameObject> closeButton;  // hidden until the advert has been watched

  void onEnable() override;
  void onDisable() override;
  /// The advert has been shown long enough: it may be closed, and closing it earns the life.
  void watched();
  bool hasBeenWatched() const { return m_watched; }
  void exposeFields(engine::FieldSink& s) const override;

 private:
  bool m_watched = false;
};

}  // namespace game
