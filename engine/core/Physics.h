#pragma once
// Trigger areas: circles and boxes that report overlaps to behaviours.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class TriggerArea : public Component {
  ENGINE_COMPONENT(TriggerArea)
 public:
  enum class Shape { Circle, Box };
  Shape shape = Shape::Circle;
  float radius = 0.5f;  // circle, local units
  Vec2 size{1, 1};      // box, local units
  Vec2 offset{};        // centre relative to the object
  bool enabled = true;
  // Tags come from the object's tag; the area only carries its shape.
  const std::string& tag() const;

  static TriggerArea& circle(GameObject& obj, float radius, Vec2 offset = {});
  static TriggerArea& box(GameObject& obj, Vec2 size, Vec2 offset = {});

  // World-space shape at this moment.
  struct WorldShape {
    Shape shape;
    Vec2 center;
    float radius;                  // circle
    Vec2 axisX, axisY;             // box: unit axes
    Vec2 halfExtents;              // box
    float minX, maxX, minY, maxY;  // bounds
    float depth;
  };
  WorldShape worldShape() const;
  bool containsPoint(Vec2 worldPoint) const;
  static bool overlaps(const WorldShape& a, const WorldShape& b);
  void exposeFields(FieldSink& s) const override;
};

}  // namespace engine
