#pragma once
// Counts the seconds the game has run over all its runs and fills the five
// play-time badges at fixed minutes. One per process: it survives scene
// loads, and a second one made by a later load of the menu removes itself.
// The count is stored every 30 s, when the game loses the focus (paused, sent
// to the background) and when it quits, not every second: each write is a
// commit of the store's journal, and a kill loses at most the last 30 s.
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
  void onApplicationFocus(bool focused) override;
  void countSecond();
  void exposeFields(engine::FieldSink& s) const override;

  int seconds() const { return m_seconds; }
  static constexpr int kStoreEverySeconds = 30;

 private:
  void store();

  int m_seconds = 0;
  int m_storedSeconds = 0;
  int m_secondsPerMinute = 60;
  bool m_duplicate = false;
};

}  // namespace game
