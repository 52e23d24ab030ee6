#pragma once
// What gets drawn in the world: sprites, the camera, trails and particles.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A sprite is named by its asset path without extension ("boards/classic").
class SpriteRenderer : public Component {
  ENGINE_COMPONENT(SpriteRenderer)
 public:
  std::string sprite;
  Color color = Color::white();
  int sortingOrder = 0;
  Vec2 size{1, 1};  // drawn size in local units, before the transform's scale
  bool enabled = true;
  void exposeFields(FieldSink& s) const override;
};

class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  float orthographicSize = 5;  // half the visible height in world units
  Color background{0.05f, 0.07f, 0.12f, 1};
  // Screen pixels (origin top-left, y down) to world and back, for a screen
  // of the given size; the camera's own rotation turns the view.
  Vec3 screenToWorld(Vec2 screen, Vec2 screenSize) const;
  Vec2 worldToScreen(Vec3 world, Vec2 screenSize) const;
  void exposeFields(FieldSink& s) const override;
};

// Leaves a fading line behind a moving object.
class TrailRenderer : public Component {
  ENGINE_COMPONENT(TrailRenderer)
 public:
  float time = 0.3f;
  float width = 0.05f;
  Color color = Color::white();
  int sortingOrder = 0;
  struct Point {
    Vec3 position;
    double time;
  };
  std::vector<Point> points;  // kept by the world each frame
  void clear() { points.clear(); }
};

// A short burst of sprites; the window backend animates the particles from
// the seed, the engine keeps only whether it is playing.
class ParticleEffect : public Component {
  ENGINE_COMPONENT(ParticleEffect)
 public:
  std::string sprite = "effects/spark";
  float duration = 1.5f;
  int count = 30;
  bool loop = false;
  bool playOnAwake = true;
  int sortingOrder = 20;
  void play();
  void stop() { m_playing = false; }
  bool isPlaying() const { return m_playing; }
  double startedAt() const { return m_startedAt; }
  void exposeFields(FieldSink& s) const override;

 protected:
  void onAttach() override {
    if (playOnAwake) m_pendingPlay = true;
  }

 private:
  friend class World;
  bool m_playing = false;
  bool m_pendingPlay = false;
  double m_startedAt = 0;
};

}  // namespace engine
