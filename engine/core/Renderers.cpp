/*
 * Maps between screen pixels and world positions for an orthographic camera, starts particle
 * effects and lists renderer fields for a sink.
 */
#include "engine/core/Renderers.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void SpriteRenderer::exposeFields(FieldSink& s) const {
  s.field("sprite", sprite.c_str());
  s.field("sortingOrder", sortingOrder);
  s.field("color", FieldValue(std::vector<std::string>{std::to_string(color.r), std::to_string(color.g),
                                                       std::to_string(color.b), std::to_string(color.a)}));
  s.field("enabled", FieldValue(enabled));
}

Vec3 Camera::screenToWorld(Vec2 screen, Vec2 screenSize) const {
  float halfH = screenSize.y * 0.5f;
  if (halfH <= 0) return {};
  // Both axes divide by half the height, which keeps pixels square. With orthographicSize 5 on an
  // 800 x 600 screen, pixel (400, 0) gives vx = 0 and vy = 5, the top edge before rotation.
  float vx = (screen.x - screenSize.x * 0.5f) / halfH * orthographicSize;
  float vy = (halfH - screen.y) / halfH * orthographicSize;
  const Transform& t = transform();
  float r = degToRad(t.rotation());
  float cs = std::cos(r), sn = std::sin(r);
  Vec3 p = t.position();
  return {p.x + cs * vx - sn * vy, p.y + sn * vx + cs * vy, 0};
}

Vec2 Camera::worldToScreen(Vec3 world, Vec2 screenSize) const {
  const Transform& t = transform();
  Vec3 p = t.position();
  // The negated angle undoes the turn that screenToWorld applies.
  float r = degToRad(-t.rotation());
  float cs = std::cos(r), sn = std::sin(r);
  float dx = world.x - p.x, dy = world.y - p.y;
  float vx = cs * dx - sn * dy, vy = sn * dx + cs * dy;
  float halfH = screenSize.y * 0.5f;
  // A size of zero or less puts each point at the screen centre instead of dividing by zero.
  float k = orthographicSize > 0 ? halfH / orthographicSize : 0;
  return {screenSize.x * 0.5f + vx * k, halfH - vy * k};
}

void Camera::exposeFields(FieldSink& s) const { s.field("orthographicSize", orthographicSize); }

void ParticleEffect::play() {
  m_playing = true;
  // Game time, since runAnimators measures the duration against the same clock; calling play again
  // restarts the count.
  m_startedAt = isAttached() ? world().time() : 0;
  if (isAttached()) world().markDirty();
}

void ParticleEffect::exposeFields(FieldSink& s) const { s.field("playing", FieldValue(m_playing)); }

}  // namespace engine
