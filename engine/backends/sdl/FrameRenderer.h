#pragma once
// Paints a draw list onto an SDL renderer, scaled from the list's screen
// size to the renderer's output. Pictures come from the sprite cache (each
// rasterised at the size it is drawn), labels from the text renderer.
#include "engine/backends/headless/DrawList.h"
#include "engine/backends/sdl/SdlHandles.h"
#include "engine/backends/sdl/SpriteCache.h"
#include "engine/backends/sdl/TextRenderer.h"

namespace engine::sdl {

class FrameRenderer {
 public:
  FrameRenderer(SDL_Renderer* renderer, SpriteCache& sprites, TextRenderer& text);

  // Clears and paints the whole frame; the caller presents it. `now` is in
  // seconds (see SpriteCache::get).
  void draw(const draw::DrawList& list, double now);
  // The last frame used a picture of a nearby size for an animating
  // sprite: draw again once it settles, to get it sharp.
  bool needsRedraw() const { return m_sprites.approximated(); }

 private:
  void drawQuad(const draw::Quad& q);
  void drawSolid(const draw::Quad& q);
  void drawLine(const draw::Line& line);
  SDL_FPoint out(Vec2 p) const { return {p.x * m_sx, p.y * m_sy}; }

  SDL_Renderer* m_renderer;
  SpriteCache& m_sprites;
  TextRenderer& m_text;
  float m_sx = 1, m_sy = 1;
  double m_now = 0;
};

}  // namespace engine::sdl
