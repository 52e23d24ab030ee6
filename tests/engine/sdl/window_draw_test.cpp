// A drawn frame shows what is expected: read back from a real window.
#include <fstream>

#include "tests/engine/sdl/WindowFixture.h"

using namespace engine;
using windowtest::distance;
using windowtest::pixelAt;
using windowtest::Rgb;
using windowtest::rgbOf;

namespace {

// Builds a small scene, paints it into a real window and compares pixels read back from it with
// the expected colours. The WindowFrame tests start from a world that SetUp has built and stepped
// once, run with the camera at 0 and at 90 degrees, and scale points of the 540x960 layout to the
// output before they sample. The WindowLabels tests build their own worlds, or ask the text
// measurer alone. Flat areas are compared with a tolerance, while letters are found by counting
// the pixels that differ strongly from the ground behind them.
class WindowFrame : public windowtest::WindowTest, public ::testing::WithParamInterface<float> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so this one has to stop
    // by itself before it builds a scene for a window that may not be there.
    if (HasFatalFailure()) return;
    scene::build(w, built, GetParam());
    w.step(1.0 / 60);
  }
  // a point of the 540x960 layout on the real output
  SDL_Point at(Vec2 p) const {
    Vec2 s = w.screenSize();
    // Each axis is scaled on its own and the fraction is dropped. On a 270x480 output the layout
    // point (135, 140) becomes x = 135 * 270 / 540 = 67.5, cut to 67, and y = 140 * 480 / 960 =
    // 70.
    return {int(p.x * s.x / scene::kScreen.x), int(p.y * s.y / scene::kScreen.y)};
  }
  World w;
  scene::Built built;
};

// Pixels in the rectangle that are far from `ground`, and their bounds.
struct Ink {
  int count = 0;
  // The bounds start out reversed, so the first pixel found replaces both. With a count of 0 they
  // keep these values and describe no real place.
  int minX = 1 << 30, maxX = -1;
};
Ink inkIn(SDL_Surface* s, SDL_Rect r, Rgb ground) {
  Ink ink;
  // The right and bottom edges are left out, and the rectangle is not clipped to the surface, so
  // the caller must pass one that lies inside it. The limit of 150 leaves out the soft edge pixels
  // of a letter that are still close to the ground colour.
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      if (distance(pixelAt(s, x, y), ground) > 150) {
        ++ink.count;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
      }
  return ink;
}

}  // namespace

TEST_P(WindowFrame, SquaresShowInTheirColoursWhereTheCameraPutsThem) {
  auto pixels = paint(w);
  ASSERT_TRUE(pixels);
  for (auto& e : scene::expectations()) {
    // The turn given here must be the one the scene was built with, or the expected points belong
    // to another picture. The offset of 30 below is added after scaling, so it counts output
    // pixels and not layout units.
    SDL_Point p = at(scene::screenOf(e.world, GetParam()));
    // the centre and a point well inside the square
    for (SDL_Point q : {p, SDL_Point{p.x + 30, p.y - 30}})
      EXPECT_LT(distance(pixelAt(pixels.get(), q.x, q.y), rgbOf(e.shownColour.rgb)), 12)
          << e.what << " at " << q.x << "," << q.y;
  }
  // between the squares: the camera's background
  SDL_Point gap = at({135, 140});
  EXPECT_LT(distance(pixelAt(pixels.get(), gap.x, gap.y), {26, 26, 26}), 6);
}

TEST_P(WindowFrame, AMissingPictureShowsAMagentaChecker) {
  auto pixels = paint(w);
  ASSERT_TRUE(pixels);
  // four cells of the checker around the middle of the screen
  int magenta = 0;
  // The points lie 12 layout units to either side of the centre (270, 480), one in each quarter,
  // so they fall into four different cells.
  for (SDL_Point q : {at({258, 468}), at({282, 468}), at({258, 492}), at({282, 492})}) {
    Rgb c = pixelAt(pixels.get(), q.x, q.y);
    bool isMagenta = distance(c, {255, 0, 255}) < 12, isBlack = distance(c, {0, 0, 0}) < 12;
    EXPECT_TRUE(isMagenta || isBlack) << q.x << "," << q.y;
    magenta += isMagenta;
  }
  // Four cells that alternate hold two magenta ones whichever colour comes first, while a solid
  // fill would give 4 or 0.
  EXPECT_EQ(magenta, 2);
}

TEST_P(WindowFrame, TheButtonAndItsLabelShowOnTheCanvas) {
  auto pixels = paint(w);
  ASSERT_TRUE(pixels);
  Rgb yellow{255, 204, 0};
  // This spot is far from the label in the middle, so it shows the button's own colour with no
  // letter mixed in.
  SDL_Point corner = at({scene::kButtonCentre.x - 90, scene::kButtonCentre.y - 35});
  EXPECT_LT(distance(pixelAt(pixels.get(), corner.x, corner.y), yellow), 6);
  SDL_Point tl = at(scene::kButtonCentre - scene::kButtonSize * 0.5f),
            br = at(scene::kButtonCentre + scene::kButtonSize * 0.5f);
  // The yellow of the button is the ground here, so what counts as ink is the label drawn on it.
  Ink ink = inkIn(pixels.get(), {tl.x, tl.y, br.x - tl.x, br.y - tl.y}, yellow);
  EXPECT_GT(ink.count, 150) << "the label's letters";
  // The middle of the ink is halfway between its outermost columns: 100 and 171 give 135.5, and
  // dividing by 2.0 keeps the half. Without any ink the starting bounds give a middle of over 500
  // million, so this check fails too.
  EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, at(scene::kButtonCentre).x, 6) << "centred";
}

INSTANTIATE_TEST_SUITE_P(CameraTurns, WindowFrame, ::testing::Values(0.0f, 90.0f));

using WindowLabels = windowtest::WindowTest;

TEST_F(WindowLabels, HindiAndMixedLabelsDrawInTheirBox) {
  World w;
  scene::Built built;
  scene::build(w, built, 0);
  auto* label = built.label->getComponent<Text>();
  for (const char* words : {"खेलें", "Play खेलें", "सिक्के: 250"}) {
    label->text = words;
    w.step(1.0 / 60);
    auto pixels = paint(w);
    ASSERT_TRUE(pixels);
    // These rectangles are plain output pixels, not passed through a scaling helper, so they fit
    // an output of the layout's own 540x960 size.
    Ink ink = inkIn(pixels.get(), {170, 740, 200, 80}, {255, 204, 0});
    EXPECT_GT(ink.count, 150) << words;
    // The strip begins at x = 372, just past the button area that ends at 370, so a letter running
    // out of the box on the right would be counted here.
    EXPECT_EQ(inkIn(pixels.get(), {372, 745, 60, 70}, {26, 26, 26}).count, 0)
        << words << ": nothing beside the button";
  }
  // a line longer than the box wraps onto more lines
  SDL_Point one = text->measure("Play with friends", 40, false, 0);
  SDL_Point wrapped = text->measure("Play with friends", 40, false, 200);
  EXPECT_LE(wrapped.x, 200);
  EXPECT_GE(wrapped.y, 2 * one.y);
}

TEST_F(WindowLabels, ALabelTooBigForItsBoxShrinksUntilItFits) {
  // a pill 200 x 60 pixels, as a translated button label meets it
  int size = text->fittedPixelSize("GANA MONEDAS", 40, true, 200, 60);
  // The size found is measured again with the same flag and wrap width, because the height depends
  // on how many lines the words take at that width.
  SDL_Point drawn = text->measure("GANA MONEDAS", size, true, 200);
  EXPECT_LT(size, 40);
  EXPECT_LE(drawn.x, 200);
  EXPECT_LE(drawn.y, 60);
  EXPECT_EQ(text->fittedPixelSize("PLAY", 40, true, 200, 60), 40) << "a label that fits keeps its size";
  // The two escapes are the UTF-8 bytes of one accented letter. The S after them is no hex digit,
  // so the second escape ends where it should.
  EXPECT_EQ(text->fittedPixelSize("ESTAT\xC3\x8DSTICAS COMPARTILHAR", 40, false, 0, 0), 40)
      << "a label without a box is left alone";
  // Three hundred wide letters cannot fit 100 x 40 pixels at any readable size, so the search runs
  // down to its floor: 40 % of 40 is 16.
  EXPECT_GE(text->fittedPixelSize(std::string(300, 'W'), 40, false, 100, 40), 16) << "never below 40 %";
}

TEST_F(WindowLabels, TheToastShowsNearTheBottomOverEverything) {
  World w;
  scene::Built built;
  scene::build(w, built, 0);
  w.step(1.0 / 60);
  SDL_Point out = engine::sdl::outputSize(window.renderer.get());
  // The draw list is built by hand here, so the world is first given the size of the real output.
  w.setScreenSize({float(out.x), float(out.y)});
  painter->draw(draw::buildDrawList(w, std::string("Copied to clipboard")), 0);
  auto pixels = engine::sdl::readPixels(window.renderer.get());
  ASSERT_TRUE(pixels);
  // On an output 960 high this is row 816, and the strip below covers rows 796 to 835 over the
  // full width.
  int y = int(out.y * 0.85f);
  Ink ink = inkIn(pixels.get(), {0, y - 20, out.x, 40}, {26, 26, 26});
  EXPECT_GT(ink.count, 100) << "white letters on the toast's box";
}

TEST_F(WindowLabels, ARoundedPictureShowsWhatIsBehindItsCornersAndNothingOfTheLastFrame) {
  {
    // The stream lives in its own block so that the file is closed, and with that written out,
    // before the sprite that names it is drawn.
    std::ofstream out(assets / "test" / "rounded.svg");
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" viewBox=\"0 0 200 200\">"
        << "<rect x=\"0\" y=\"0\" width=\"200\" height=\"200\" rx=\"60\" fill=\"#0000FF\"/></svg>\n";
  }
  World w;
  SDL_Point out = engine::sdl::outputSize(window.renderer.get());
  w.setScreenSize({float(out.x), float(out.y)});
  auto& cam = w.createObject("Main Camera");
  cam.addComponent<Camera>().background = {0.1f, 0.1f, 0.1f, 1};
  auto& under = scene::square(w, "Under", scene::kYellow, {-0.9f, 0.9f, 0});  // beneath the top-left corner
  auto& lastFrame = scene::square(w, "LastFrame", scene::kRed, {0, 0, 0}, 5);
  lastFrame.transform().setLocalScale({3, 3, 1});
  auto& board = w.createObject("Board");
  auto& sr = board.addComponent<SpriteRenderer>();
  sr.sprite = "test/rounded";
  sr.size = {2, 2};
  sr.sortingOrder = 1;
  w.step(1.0 / 60);
  painter->draw(draw::buildDrawList(w), 0);  // red all over the board's place
  // The red square is hidden between the two draws, so any red found in the second frame can only
  // be left over from the first.
  lastFrame.setActive(false);
  w.step(1.0 / 60);
  painter->draw(draw::buildDrawList(w), 0);  // painted whole, over that
  auto pixels = engine::sdl::readPixels(window.renderer.get());
  ASSERT_TRUE(pixels);
  Vec2 c{out.x / 2.0f, out.y / 2.0f};
  float u = scene::kPixelsPerUnit;
  // Offsets are in world units from the centre, but dy runs down the screen while the world's y
  // runs up: the square placed at y = 0.9 is found at a negative dy.
  auto at = [&](float dx, float dy) { return pixelAt(pixels.get(), int(c.x + dx * u), int(c.y + dy * u)); };
  EXPECT_LT(distance(at(0, 0), {0, 0, 255}), 6) << "the middle";
  EXPECT_LT(distance(at(0, -0.97f), {0, 0, 255}), 6) << "the middle of an edge";
  // The board is 2 units wide, so its corner radius of 60 in 200 is 0.6 units, with the circle's
  // centre at 0.4 on each axis. The point at 0.97 is 0.57 away on both axes, about 0.81 in all,
  // which is outside the rounding and must show what lies beneath.
  EXPECT_LT(distance(at(-0.97f, -0.97f), {255, 208, 0}), 12) << "the square under the top-left corner";
  EXPECT_LT(distance(at(0.97f, 0.97f), {26, 26, 26}), 6) << "the background under the bottom-right corner";
  EXPECT_LT(distance(at(1.2f, 0), {26, 26, 26}), 6) << "beside the board";
  (void)under;
}

TEST_F(WindowLabels, ASpriteTurnedByAnyAngleShowsTurned) {
  // a small square is turned once and kept, a large one turned as drawn: both show the same
  for (float side : {1.0f, 2.5f}) {
    World w;
    SDL_Point out = engine::sdl::outputSize(window.renderer.get());
    w.setScreenSize({float(out.x), float(out.y)});
    auto& cam = w.createObject("Main Camera");
    cam.addComponent<Camera>().background = {0.1f, 0.1f, 0.1f, 1};
    auto& sq = scene::square(w, "Turned", scene::kRed, {0, 0, 0});
    sq.getComponent<SpriteRenderer>()->size = {side, side};
    sq.transform().setLocalRotation(45);
    w.step(1.0 / 60);
    auto pixels = paint(w);
    ASSERT_TRUE(pixels);
    float half = side * scene::kPixelsPerUnit / 2;  // of the unturned square
    int cx = out.x / 2, cy = out.y / 2;
    auto colourAt = [&](float dx, float dy) { return pixelAt(pixels.get(), int(cx + dx), int(cy + dy)); };
    EXPECT_LT(distance(colourAt(0, 0), {255, 0, 0}), 12) << side;
    // Turned by 45 degrees, the corner reaches about 1.41 times the half side along the axis. A
    // point at 1.3 is therefore red only if the turn was drawn, as the unturned square ends at
    // 1.0.
    EXPECT_LT(distance(colourAt(half * 1.3f, 0), {255, 0, 0}), 12) << side << ": a point of the diamond";
    // The diamond holds points whose two offsets add up to at most 1.41 half sides. Here they add
    // up to 1.7, so the background shows, although the unturned square would cover this point.
    EXPECT_LT(distance(colourAt(half * 0.85f, half * 0.85f), {26, 26, 26}), 12)
        << side << ": where the unturned corner was";
  }
}
