#pragma once
// Paints a draw list onto an SDL renderer, scaled from the list's screen
// size to the renderer's output. Pictures come from the sprite cache (each
// rasterised at the size it is drawn), labels from the text renderer.
#include "engine/backends/headless/DrawList.h"
#include "engine/backends/sdl/Damage.h"
#include "engine/backends/sdl/SdlHandles.h"
#include "engine/backends/sdl/SpriteCache.h"
#include "engine/backends/sdl/TextRenderer.h"

namespace engine::sdl {

class FrameRenderer {
 public:
  FrameRenderer(SDL_Renderer* renderer, SpriteCache& sprites, TextRenderer& text);

  // Paints the frame; the caller presents it. `now` is in seconds (see
  // SpriteCache::get). Given the list now on screen, a renderer that keeps
  // its picture between frames (the software one) paints again only where
  // the two differ; otherwise, or when that is most of the screen, it
  // paints everything.
  void draw(const draw::DrawList& list, double now, const draw::DrawList* onScreen = nullptr);
  /// The list less what the solid part of a large picture drawn later hides
  /// (a panel over a screen whose hint keeps bobbing): what shows is the
  /// same, and a change under the panel is no change.
  draw::DrawList withoutHidden(draw::DrawList list, double now);
  // The last frame used a picture of a nearby size for an animating
  // sprite: draw again once it settles, to get it sharp.
  bool needsRedraw() const { return m_wholeNext; }
  // The share of the screen the last draw painted (1 for a whole frame).
  float paintedShare() const { return m_paintedShare; }

 private:
  void scaleTo(const draw::DrawList& list, SDL_Point size);
  void drawItem(const draw::Item& item);
  void clearTo(const draw::DrawList& list, const SDL_Rect* area);
  void clearAround(const draw::DrawList& list, SDL_Rect cover, SDL_Point size);
  Rect boundsOf(const draw::Item& item);
  void drawQuad(const draw::Quad& q);
  SpriteCache::Picture picture(const draw::Quad& q, float w, float h, int degrees);
  // The output pixels a quad covers with solid (opaque) picture: nothing
  // under them needs clearing. A copied one to one only, unless scaledToo.
  SDL_Rect opaqueCover(const draw::Quad& q, bool scaledToo = false);
  void drawSolid(const draw::Quad& q);
  void drawLine(const draw::Line& line);
  SDL_FPoint out(Vec2 p) const { return {p.x * m_sx, p.y * m_sy}; }

  SDL_Renderer* m_renderer;
  SpriteCache& m_sprites;
  TextRenderer& m_text;
  float m_sx = 1, m_sy = 1;
  double m_now = 0;
  bool m_keepsPicture = false;  // software: the output holds the last frame
  bool m_wholeNext = true;
  SDL_Point m_lastOutput{0, 0};
  float m_paintedShare = 1;
};

}  // namespace engine::sdl
