#pragma once
// Small value types shared by the whole engine: vectors, colours, 2D affine maps.
#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
};

// Moves `from` toward `to` by at most `maxStep`, landing exactly on `to` when it is closer.
inline Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
  Vec3 d = to - from;
  float dist = d.magnitude();
  if (dist <= maxStep || dist == 0.0f) return to;
  return from + d * (maxStep / dist);
}

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color lerp(Color p, Color q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
  }
};

inline constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) { return d * kPi / 180.0f; }

// A 2D affine map (rotation, scale, translation) with z carried alongside:
// world z is the sum of the local depths, scaled by the parents' z scale.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1;  // | a c | linear part, column vectors (a,b) and (c,d)
  float tx = 0, ty = 0;              // | b d |
  float tz = 0, sz = 1;

  static Affine2 trs(Vec3 t, float rotDeg, Vec3 s) {
    float cs = 1, sn = 0;
    // quarter turns are exact: a board turned by 90 degrees keeps its squares on the grid
    float q = rotDeg / 90.0f;
    if (q == std::floor(q)) {
      int k = static_cast<int>(std::fmod(q, 4.0f));
      if (k < 0) k += 4;
      const float c4[4] = {1, 0, -1, 0}, s4[4] = {0, 1, 0, -1};
      cs = c4[k];
      sn = s4[k];
    } else {
      float r = degToRad(rotDeg);
      cs = std::cos(r);
      sn = std::sin(r);
    }
    Affine2 m;
    m.a = cs * s.x;
    m.b = sn * s.x;
    m.c = -sn * s.y;
    m.d = cs * s.y;
    m.tx = t.x;
    m.ty = t.y;
    m.tz = t.z;
    m.sz = s.z;
    return m;
  }
  Affine2 operator*(const Affine2& o) const {
    Affine2 m;
    m.a = a * o.a + c * o.b;
    m.b = b * o.a + d * o.b;
    m.c = a * o.c + c * o.d;
    m.d = b * o.c + d * o.d;
    m.tx = a * o.tx + c * o.ty + tx;
    m.ty = b * o.tx + d * o.ty + ty;
    m.tz = tz + sz * o.tz;
    m.sz = sz * o.sz;
    return m;
  }
  Vec3 apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, tz + sz * p.z}; }
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 inverse() const {
    float det = a * d - b * c;
    Affine2 m;
    if (det == 0.0f) return m;
    float id = 1.0f / det;
    m.a = d * id;
    m.b = -b * id;
    m.c = -c * id;
    m.d = a * id;
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    m.sz = sz == 0.0f ? 1.0f : 1.0f / sz;
    m.tz = -tz * m.sz;
    return m;
  }
};

}  // namespace engine
