// Painting only what changed: where two frames differ, and that a frame
// painted piecewise over the last one looks like the same frame painted whole.
#include "engine/backends/sdl/Damage.h"
#include "tests/engine/sdl/WindowFixture.h"

using namespace engine;
using sdl::Rect;

namespace {

// An upright square with its top-left corner at the given point. The corners run top-left,
// top-right, bottom-right, bottom-left with y pointing down, and cornersBounds relies on that
// order.
draw::Quad quad(const GameObject* source, Vec2 at, float size = 10) {
  draw::Quad q;
  q.sprite = "test/red";
  q.corners = {Vec2{at.x, at.y}, Vec2{at.x + size, at.y}, Vec2{at.x + size, at.y + size},
               Vec2{at.x, at.y + size}};
  q.source = Ref<GameObject>(source);
  return q;
}

// Corners 0 and 2 are opposite, so they bound the quad as long as it is upright. An item of
// another kind would make std::get throw.
Rect cornersBounds(const draw::Item& item) {
  auto& q = std::get<draw::Quad>(item);
  return {q.corners[0].x, q.corners[0].y, q.corners[2].x, q.corners[2].y};
}

// The world is declared first because the objects are created in it while the members after it are
// initialised. Each case makes its own Frames, so no change leaks into the next case.
struct Frames {
  World w;
  GameObject& a = w.createObject("A");
  GameObject& b = w.createObject("B");
  GameObject& c = w.createObject("C");
  draw::DrawList before;
  Frames() {
    before.screenSize = {540, 960};
    before.items = {quad(&a, {10, 10}), quad(&b, {100, 100}), quad(&c, {300, 500})};
  }
};

}  // namespace

// Each expected area is the square's bounds grown by 2 pixels on every side: a 10-pixel square at
// (100, 100) gives {98, 98, 112, 112}.
TEST(Damage, CoversWhatMovedAppearedOrWentAndNothingElse) {
  struct Case {
    const char* what;
    std::function<void(Frames&, draw::DrawList&)> change;
    std::vector<Rect> expected;
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](Frames&, draw::DrawList&) {}, {}},
      {"a square moved a little: one place around both",
       [](Frames& f, draw::DrawList& l) {
         // The old square spans x 100 to 110 and the new one 104 to 114, so the grown areas
         // overlap and join into one from 98 to 116.
         l.items[1] = quad(&f.b, {104, 100});
       },
       {{98, 98, 116, 112}}},
      {"a square moved far: two places",
       [](Frames& f, draw::DrawList& l) {
         // The old and the new place lie too far apart to join, so both are listed, the old one
         // first.
         l.items[1] = quad(&f.b, {200, 300});
       },
       {{98, 98, 112, 112}, {198, 298, 212, 312}}},
      {"a square went",
       [](Frames&, draw::DrawList& l) { l.items.erase(l.items.begin() + 2); },
       {{298, 498, 312, 512}}},
      {"a square came, drawn last",
       [](Frames& f, draw::DrawList& l) {
         // A already has the item at index 0, so this is a second item from the same source; only
         // the new one may count as a change.
         l.items.push_back(quad(&f.a, {50, 50}));
       },
       {{48, 48, 62, 62}}},
      {"a square changed colour",
       [](Frames&, draw::DrawList& l) { std::get<draw::Quad>(l.items[0]).color.g = 0.5f; },
       {{8, 8, 22, 22}}},
  };
  for (auto& c : cases) {
    Frames f;
    draw::DrawList after = f.before;
    c.change(f, after);
    // An empty list means nothing needs painting, while an empty optional means paint everything,
    // so the optional is checked before its contents.
    auto areas = sdl::damagedAreas(f.before, after, cornersBounds);
    ASSERT_TRUE(areas) << c.what;
    EXPECT_EQ(*areas, c.expected) << c.what;
  }
}

// In each case damagedAreas must return no value at all, which is how it asks for a whole repaint.
TEST(Damage, PaintsEverythingWhenThatIsSimpler) {
  struct Case {
    const char* what;
    std::function<void(Frames&, draw::DrawList&)> change;
  };
  const std::vector<Case> cases = {
      {"two squares swapped their order",
       [](Frames&, draw::DrawList& l) { std::swap(l.items[0], l.items[1]); }},
      {"another background", [](Frames&, draw::DrawList& l) { l.background.r = 0.5f; }},
      {"another screen size",
       [](Frames&, draw::DrawList& l) {
         l.screenSize = {960, 540};
       }},
      {"most of the screen changed",
       [](Frames& f, draw::DrawList& l) {
         // On the 540x960 screen this square covers the full width and 600 of the 960 rows, 62.5 %
         // of the picture.
         l.items.push_back(quad(&f.a, {0, 0}, 600));
       }},
  };
  for (auto& c : cases) {
    Frames f;
    draw::DrawList after = f.before;
    c.change(f, after);
    EXPECT_FALSE(sdl::damagedAreas(f.before, after, cornersBounds)) << c.what;
  }
}

namespace {
using PiecewisePaint = windowtest::WindowTest;
}

// Draws a first frame whole, changes the scene, paints the second frame over the first by its
// changes alone, then paints the second frame whole and compares the two results pixel by pixel.
TEST_F(PiecewisePaint, LooksLikeTheWholeFrameAndPaintsLittle) {
  World w;
  scene::Built built;
  scene::build(w, built, 90);
  w.step(1.0 / 60);
  SDL_Point out = sdl::outputSize(window.renderer.get());
  // Both lists are built at the real output size; a different screen size between them would force
  // a whole repaint.
  w.setScreenSize({float(out.x), float(out.y)});
  draw::DrawList first = draw::buildDrawList(w);
  // All three draws are given the time 0, so a difference in the pixels cannot come from the time
  // passed in.
  painter->draw(first, 0);
  // a square moves, a label changes, a trail and the toast appear
  w.find("Lone")->transform().setLocalPosition({2.3f, 0.4f, 0});
  built.label->getComponent<Text>()->text = "Go!";
  auto& trail = w.find("Near")->addComponent<TrailRenderer>();
  trail.width = 0.1f;
  trail.time = 5;
  for (float x : {0.0f, 0.3f, 0.6f}) {
    w.find("Near")->transform().setLocalPosition({x, 2, 0});
    w.step(1.0 / 60);
  }
  draw::DrawList second = draw::buildDrawList(w, std::string("Copied to clipboard"));
  // The list passed last must be the frame now on the renderer, since what is left unpainted keeps
  // its pixels.
  painter->draw(second, 0, &first);
  // Shows that the piecewise path was really taken; otherwise the comparison below would set one
  // whole frame against another.
  EXPECT_LT(painter->paintedShare(), 0.4f);
  auto piecewise = sdl::readPixels(window.renderer.get());
  painter->draw(second, 0);
  EXPECT_EQ(painter->paintedShare(), 1.0f);
  auto whole = sdl::readPixels(window.renderer.get());
  ASSERT_TRUE(piecewise && whole);
  int differing = 0, worst = 0;
  for (int y = 0; y < whole->h; ++y)
    for (int x = 0; x < whole->w; ++x) {
      int d = windowtest::distance(windowtest::pixelAt(piecewise.get(), x, y),
                                   windowtest::pixelAt(whole.get(), x, y));
      differing += d > 0;
      worst = std::max(worst, d);
    }
  EXPECT_EQ(differing, 0) << "worst difference " << worst;
}
