// What a frame shows, without a window: order, camera turn, canvases, the
// toast, particles and trails; and that a tap reaches what is drawn.
#include <gtest/gtest.h>

#include "engine/backends/headless/DrawList.h"
#include "tests/engine/sdl/TestScene.h"

using namespace engine;
using draw::buildDrawList;
using draw::Quad;

namespace {

// Looks at quads only: a spot covered by nothing but text, or by a quad without a source object,
// gives "(nothing)".
std::string shownAt(const draw::DrawList& list, Vec2 p) {
  const Quad* q = draw::quadAt(list, p);
  return q && q->source ? q->source->name() : std::string("(nothing)");
}

// Runs each test on the built scene with the camera turned by the parameter, in degrees. The world
// is stepped once before a test builds its list.
class DrawListTurned : public ::testing::TestWithParam<float> {
 protected:
  void SetUp() override {
    scene::build(w, built, GetParam());
    w.step(1.0 / 60);
  }
  World w;
  scene::Built built;
};

}  // namespace

// The points come from screenOf, which uses a separate world with just a camera, so they do not
// depend on the list under test. At (-2, 0), Over shows through its higher sorting order, yet the
// tap must reach Under, which is nearer.
TEST_P(DrawListTurned, EachPlaceShowsTheRightSquareAndATapThereReachesTheNearestArea) {
  auto list = buildDrawList(w);
  for (auto& e : scene::expectations()) {
    Vec2 p = scene::screenOf(e.world, GetParam());
    EXPECT_EQ(shownAt(list, p), e.shownObject) << e.what;
    auto hit = w.hitTest(p);
    ASSERT_TRUE(hit.object) << e.what;
    EXPECT_EQ(hit.object->name(), e.tappedObject) << e.what;
  }
}

TEST_P(DrawListTurned, SquaresKeepTheirSizeAndTurnWithTheCamera) {
  auto list = buildDrawList(w);
  const Quad* lone = draw::quadAt(list, scene::screenOf({2, 0}, GetParam()));
  ASSERT_TRUE(lone);
  // top edge of the sprite: one unit long, turned against the camera
  Vec2 top = lone->corners[1] - lone->corners[0];
  // An orthographic size of 5 shows 10 units over 960 pixels, so a one-unit edge is 96 pixels long
  // at every turn.
  EXPECT_NEAR(top.length(), scene::kPixelsPerUnit, 0.01);
  float angle = std::atan2(top.y, top.x) * 180 / kPi;
  // remainder folds whole turns away: at a camera turn of 270 the edge's angle comes out as -90,
  // and the difference of -360 becomes 0.
  EXPECT_NEAR(std::remainder(angle - GetParam(), 360.0f), 0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(CameraTurns, DrawListTurned, ::testing::Values(0.0f, 90.0f, 180.0f, 270.0f, 30.0f));

// Checks the whole drawing order by name, in two parts: the eight world sprites, then the canvases
// and the toast.
TEST(DrawList, CanvasesComeAfterTheWorldInSortingOrderAndTheToastLast) {
  World w;
  scene::Built built;
  scene::build(w, built, 0);
  auto& overlay = w.createObject("Overlay");
  overlay.addComponent<Canvas>().sortingOrder = 5;
  auto& panel = w.createObject("Panel", &overlay);
  // At half scale the panel is 540x200 pixels around the button's centre, so it covers the 200x80
  // button completely.
  panel.transform().setSize({1080, 400});
  panel.transform().setLocalPosition({0, -600, 0});  // over the button
  panel.addComponent<Image>().sprite = "ui/panel";
  // a nested canvas draws in its own turn, under the overlay
  auto& nested = w.createObject("Nested", built.button);
  // It sits below the button in the tree, but its order of 2 places it after the scene's canvas
  // and before the overlay's 5.
  nested.addComponent<Canvas>().sortingOrder = 2;
  auto& badge = w.createObject("Badge", &nested);
  badge.transform().setSize({50, 50});
  badge.addComponent<Image>();
  w.step(1.0 / 60);

  auto list = buildDrawList(w, std::string("Copied to clipboard"));
  std::vector<std::string> order;
  // Lines and quads without a source leave no entry. A text box without a source is taken for the
  // toast.
  for (auto& item : list.items)
    if (auto* q = std::get_if<Quad>(&item); q && q->source)
      order.push_back(q->source->name());
    else if (auto* t = std::get_if<draw::TextBox>(&item))
      order.push_back(t->source ? "text:" + t->source->name() : "toast:" + t->text);
  // Over comes last for its order of 1. Among those of order 0, Far is the deepest and goes first;
  // the rest share depth 0 and keep the order in which build() created them.
  std::vector<std::string> world(order.begin(), order.begin() + 8);
  // by sorting order, then the farther first, then tree order
  EXPECT_EQ(world,
            (std::vector<std::string>{"Far", "Under", "Near", "First", "Second", "Lone", "Missing", "Over"}));
  std::vector<std::string> rest(order.begin() + 8, order.end());
  EXPECT_EQ(rest,
            (std::vector<std::string>{"Play", "text:Label", "Badge", "Panel", "toast:Copied to clipboard"}));
  auto& toast = std::get<draw::TextBox>(list.items.back());
  ASSERT_TRUE(toast.background);
  EXPECT_GT(toast.center.y, scene::kScreen.y * 0.5f);  // near the bottom
  EXPECT_EQ(shownAt(list, scene::kButtonCentre), "Panel");
}

// Hides things in four ways: an inactive object, a switched-off sprite renderer, a fully
// transparent colour and a switched-off image. Where another square lies behind, that one must
// show instead.
TEST(DrawList, HiddenThingsAreNotDrawn) {
  World w;
  scene::Built built;
  scene::build(w, built, 0);
  w.find("Lone")->setActive(false);
  w.find("Near")->getComponent<SpriteRenderer>()->enabled = false;
  w.find("Over")->getComponent<SpriteRenderer>()->color.a = 0;
  built.button->getComponent<Image>()->enabled = false;
  w.step(1.0 / 60);
  auto list = buildDrawList(w);
  EXPECT_EQ(shownAt(list, scene::screenOf({2, 0}, 0)), "(nothing)");
  EXPECT_EQ(shownAt(list, scene::screenOf({0, 2}, 0)), "Far");
  EXPECT_EQ(shownAt(list, scene::screenOf({-2, 0}, 0)), "Under");
  // The label may still be drawn here, but shownAt does not look at text.
  EXPECT_EQ(shownAt(list, scene::kButtonCentre), "(nothing)");
}

TEST(DrawList, ButtonAndLabelFollowTheCanvasScale) {
  World w;
  scene::Built built;
  scene::build(w, built, 0);
  w.step(1.0 / 60);
  auto list = buildDrawList(w);
  const Quad* button = draw::quadAt(list, scene::kButtonCentre);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->sprite, "");  // a plain box
  // The button is 400x160 canvas units, so 200x80 pixels at half scale: its left edge is at 270 -
  // 100 = 170 and its bottom at 780 + 40 = 820.
  EXPECT_NEAR(button->corners[0].x, scene::kButtonCentre.x - scene::kButtonSize.x / 2, 0.01);
  EXPECT_NEAR(button->corners[2].y, scene::kButtonCentre.y + scene::kButtonSize.y / 2, 0.01);
  const draw::TextBox* label = nullptr;
  for (auto& item : list.items)
    if (auto* t = std::get_if<draw::TextBox>(&item)) label = t;
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, "Play");
  EXPECT_NEAR(label->center.x, scene::kButtonCentre.x, 0.01);
  EXPECT_NEAR(label->center.y, scene::kButtonCentre.y, 0.01);
  EXPECT_NEAR(label->pixelSize, 40, 0.01);  // 80 canvas units at half scale
  EXPECT_NEAR(label->size.x, scene::kButtonSize.x, 0.01);
}

TEST(DrawList, AWindowOfAnotherSizeKeepsTheBoardAndTapsTogether) {
  World w;
  scene::Built built;
  scene::build(w, built, 90);
  w.setScreenSize({1080, 1600});  // wider and a different height than the scene was laid out for
  w.step(1.0 / 60);
  auto list = buildDrawList(w);
  Camera* cam = w.mainCamera();
  for (auto& e : scene::expectations()) {
    // The world's own camera gives the point here, because screenOf is fixed to the 540x960
    // screen. At a height of 1600 one unit is 160 pixels instead of 96.
    Vec2 p = cam->worldToScreen({e.world.x, e.world.y, 0}, w.screenSize());
    EXPECT_EQ(shownAt(list, p), e.shownObject) << e.what;
    ASSERT_TRUE(w.hitTest(p).object);
    EXPECT_EQ(w.hitTest(p).object->name(), e.tappedObject) << e.what;
  }
}

TEST(DrawList, ParticlesFlyFromTheEffectAndStopWithIt) {
  World w;
  auto& cam = w.createObject("Main Camera");
  cam.addComponent<Camera>();
  auto& fx = w.createObject("Burst");
  auto& effect = fx.addComponent<ParticleEffect>();
  effect.count = 12;
  effect.duration = 1;
  w.step(0.1);
  w.step(0.2);
  auto first = buildDrawList(w);
  size_t sparks = 0;
  for (auto& item : first.items)
    if (auto* q = std::get_if<Quad>(&item); q && q->sprite == "effects/spark") ++sparks;
  EXPECT_EQ(sparks, 12u);
  // Building a list must not move the effect on; time passes only through step().
  EXPECT_EQ(buildDrawList(w), first) << "the same moment draws the same";
  w.step(0.2);
  EXPECT_FALSE(buildDrawList(w) == first) << "particles move";
  // Ten more steps bring the total to 1.5 seconds, past the effect's duration of 1.
  for (int i = 0; i < 10; ++i) w.step(0.1);
  EXPECT_TRUE(buildDrawList(w).items.empty()) << "the burst is over";

  // Equal arguments must give equal particles, with nothing random carried over from one call to
  // the next.
  auto a = draw::particlesAt(7, 5, 1, true, 2.25), b = draw::particlesAt(7, 5, 1, true, 2.25);
  ASSERT_EQ(a.size(), 5u);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].offset, b[i].offset);
  for (auto& p : a) EXPECT_GT(p.alpha, 0) << "a looping effect never dies out";
}

// The token has no sprite, so the trail is the only item in the list. Neither screen size nor
// orthographic size is set, so the defaults must also give 96 pixels per unit.
TEST(DrawList, TrailsFadeFromTheOldestPoint) {
  World w;
  auto& cam = w.createObject("Main Camera");
  cam.addComponent<Camera>();
  auto& token = w.createObject("Token");
  auto& trail = token.addComponent<TrailRenderer>();
  trail.time = 1;
  trail.width = 0.1f;
  for (int i = 0; i < 4; ++i) {
    token.transform().setLocalPosition({0.5f * i, 0, 0});
    w.step(0.1);
  }
  auto list = buildDrawList(w);
  ASSERT_EQ(list.items.size(), 1u);
  auto& line = std::get<draw::Line>(list.items[0]);
  ASSERT_EQ(line.points.size(), 4u);
  EXPECT_NEAR(line.width, 0.1f * scene::kPixelsPerUnit, 1e-3);
  EXPECT_NEAR(line.points[3].x - line.points[0].x, 1.5f * scene::kPixelsPerUnit, 1e-3);
  // The points run from oldest to newest, so each must be more opaque than the one before.
  for (size_t i = 1; i < line.alphas.size(); ++i) EXPECT_LT(line.alphas[i - 1], line.alphas[i]);
}
