#pragma once
// Counts the seconds the game has run over all its runs and fills the five
// play-time badges at fixed minutes. One per process: it survives scene
// loads, and a second one made by a later load of the menu removes itself.
#include "engine/core/Component.h"
#include "game/core/CallNames.h"

namespace game {

class PlayTime : public engine::Behaviour {
  ENGINE_COMPONENT(PlayTime)
  ENGINE_METHODS(PlayTime, {calls::countSecond, &PlayTime::countSecond})
 public:
  void awake() override;
  void start() override;
  void onApplicationQuit() override;
  void countSecond();
  void exposeFields(engine::FieldSink& s) const override;

  int seconds() const { return m_seconds; }

 private:
  int m_seconds = 0;
  int m_secondsPerMinute = 60;
  bool m_duplicate = false;
};

}  // namespace game
