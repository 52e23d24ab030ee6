#pragma once
// The small behaviours around the match: the opponent banner, the result
// panel and its effects, the trail marks, and placeholders the scene keeps.
#include <array>
#include <string>
#include <vector>
#include "game/core/CallNames.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Text;
class Image;
class Canvas;
}  // namespace engine

namespace game {

// The banner of a computer match: the player's colour against the computer's.
class OpponentBanner : public engine::Behaviour {
  ENGINE_COMPONENT(OpponentBanner)
 public:
  std::vector<std::string> tokenPictures;  // one token picture per colour, each named after its colour
  engine::Ref<engine::SpriteRenderer> computerToken;
  engine::Ref<engine::SpriteRenderer> playerToken;

  void start() override { refresh(); }
  // Shows the colours of the match in progress; the set-up calls it once it
  // has chosen the computer's colour, so the banner never shows a previous match's.
  void refresh();
};

class ComputerSeatsMarker : public engine::Behaviour {
  ENGINE_COMPONENT(ComputerSeatsMarker)
};

class ComputerMoveMarker : public engine::Behaviour {
  ENGINE_COMPONENT(ComputerMoveMarker)
};

// The result panel: the winner's title, statistics of a computer match.
class ResultPanel : public engine::Behaviour {
  ENGINE_COMPONENT(ResultPanel)
 public:
  using Obj = engine::Ref<engine::GameObject>;
  Obj advertPanel;
  std::array<engine::Ref<engine::Text>, 4> placeTexts;
  std::array<Obj, 4> dice;
  std::array<Obj, 16> tokens;
  engine::Ref<engine::Canvas> canvas;
  Obj background;
  Obj centre;

  void onEnable() override;
};

// A celebration effect of the result panel.
class WinParticles : public engine::Behaviour {
  ENGINE_COMPONENT(WinParticles)
  ENGINE_METHODS(WinParticles, {calls::moveEffect, &WinParticles::moveEffect})
 public:
  void onEnable() override;
  void moveEffect();
};

class ResultPanelOnStart : public engine::Behaviour {
  ENGINE_COMPONENT(ResultPanelOnStart)
 public:
  engine::Ref<engine::GameObject> resultPanel;
  void start() override;
};

class MatchEffects : public engine::Behaviour {
  ENGINE_COMPONENT(MatchEffects)
 public:
  using Obj = engine::Ref<engine::GameObject>;
  static inline engine::Ref<MatchEffects> instance;
  void start() override { instance = engine::Ref<MatchEffects>(this); }
};

// The walking-speed slider's handle: it stands where the slider's value puts it on the bar.
class SliderHandle : public engine::Behaviour {
  ENGINE_COMPONENT(SliderHandle)
 public:
  engine::Ref<engine::GameObject> handle;
  void update() override;
};

// A trail mark left behind a walking token; it fades and removes itself.
class TrailMark : public engine::Behaviour {
  ENGINE_COMPONENT(TrailMark)
 public:
  float lifetime = 0.6f;
  void start() override;
  void update() override;

 private:
  double m_born = 0;
};

}  // namespace game
