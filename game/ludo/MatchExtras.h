#pragma once
// The small behaviours around the match: the opponent banner, the result
// panel and its effects, the trail marks, and placeholders the scene keeps.
#include <array>
#include <string>
#include <vector>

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
class BotCustomized : public engine::Behaviour {
  ENGINE_COMPONENT(BotCustomized)
 public:
  std::vector<std::string> Toten;  // one token picture per colour, each named after its colour
  engine::Ref<engine::SpriteRenderer> Bot;
  engine::Ref<engine::SpriteRenderer> Player;

  void start() override { refresh(); }
  // Shows the colours of the match in progress; the set-up calls it once it
  // has chosen the computer's colour, so the banner never shows a previous match's.
  void refresh();
};

class GameManagerForBot : public engine::Behaviour {
  ENGINE_COMPONENT(GameManagerForBot)
};

class BotMovement : public engine::Behaviour {
  ENGINE_COMPONENT(BotMovement)
};

// The result panel: the winner's title, statistics of a computer match.
class winerRankText : public engine::Behaviour {
  ENGINE_COMPONENT(winerRankText)
 public:
  using Obj = engine::Ref<engine::GameObject>;
  Obj GameAdPanel;
  std::array<engine::Ref<engine::Text>, 4> rank_;
  std::array<engine::Ref<engine::Image>, 4> image_;
  std::array<Obj, 4> Dice;
  std::array<Obj, 16> Token;
  engine::Ref<engine::Canvas> canvas;
  Obj Background;
  Obj center;
  Obj InterstitialAd;
  Obj bannerAd;

  void onEnable() override;
};

// A celebration effect of the result panel.
class winParticles : public engine::Behaviour {
  ENGINE_COMPONENT(winParticles)
 public:
  winParticles() { defineMethod("moveEffect", &winParticles::moveEffect); }
  void onEnable() override;
  void moveEffect();
};

class winPanelEnable : public engine::Behaviour {
  ENGINE_COMPONENT(winPanelEnable)
 public:
  engine::Ref<engine::GameObject> winPanel;
  void start() override;
};

class ParticalManager : public engine::Behaviour {
  ENGINE_COMPONENT(ParticalManager)
 public:
  using Obj = engine::Ref<engine::GameObject>;
  Obj Particle_six, sixCancel, Particle_cut, Particle_Home;
  static inline engine::Ref<ParticalManager> Instance;
  void start() override { Instance = engine::Ref<ParticalManager>(this); }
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
