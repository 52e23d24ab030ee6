// The board: its 100 squares on the picture's grid, and its ladders and
// snakes matching the picture's own jump table.
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Renderers.h"
#include "game/snakeladder/BoardGrid.h"
#include "tests/game/snakeladder/SnakeLadderFixture.h"

namespace sltest {
namespace {

using game::SnakeLadderSquare;

// One cell is 100 px of the picture: 100 * 0.0057 = 0.57 units, so ten cells span the full 1000
// px, or 5.7 units.
constexpr float kCell = 0.57f;
constexpr float kEps = 1e-4f;

// The board's picture in world units: a px of the 1000-px picture is 0.0057 u.
engine::Vec2 toPicturePx(engine::Vec3 world, engine::Vec3 boardCentre) {
  // World y grows upward and picture y downward, hence the opposite signs. The board's centre maps
  // to (500, 500), and a point one cell right of it and one cell above it maps to (600, 400).
  return {(world.x - boardCentre.x) / 0.0057f + 500, 500 - (world.y - boardCentre.y) / 0.0057f};
}

TEST_F(snakeLadder, HundredSquaresGoBackAndForthFromTheBottomLeft) {
  load(false);
  ASSERT_EQ(objects().squares.size(), 100u);
  for (int n = 1; n <= 100; ++n) {
    engine::GameObject& sq = square(n);
    EXPECT_EQ(sq.name(), "Point (" + std::to_string(n) + ")");
    EXPECT_EQ(sq.getComponent<SnakeLadderSquare>()->number, n);
    if (n > 1) {  // neighbours are one cell apart, along a row or up at its end
      auto d = sq.transform().position() - square(n - 1).transform().position();
      EXPECT_NEAR(d.magnitude(), kCell, kEps) << n;
      // Squares 11, 21 and so on up to 91 begin a new row. The distance check alone would accept a
      // step sideways or down, so here the step must also be upward.
      if ((n - 1) % 10 == 0) {
        EXPECT_NEAR(d.y, kCell, kEps) << n;
      }
    }
  }
  auto pos = [&](int n) { return square(n).transform().position(); };
  EXPECT_LT(pos(1).x, pos(10).x);   // row 1 runs right
  EXPECT_GT(pos(11).x, pos(20).x);  // row 2 runs left
  // With ten rows the last one runs left, like row 2, so 100 ends straight above 1 and nine cells
  // higher.
  EXPECT_NEAR(pos(100).x, pos(1).x, kEps);
  EXPECT_NEAR(pos(100).y - pos(1).y, 9 * kCell, kEps);

  // the board fills the view's width
  auto* cam = world.mainCamera();
  ASSERT_NE(cam, nullptr);
  // The orthographic size is half the view's height, so twice that times the screen's aspect ratio
  // gives the width, which must be 10 * 0.57 = 5.7.
  float viewWidth = 2 * cam->orthographicSize * world.screenSize().x / world.screenSize().y;
  EXPECT_NEAR(viewWidth, 10 * kCell, 1e-3f);
  auto* picture = world.findByPath("Board/BoardImage")->getComponent<engine::SpriteRenderer>();
  EXPECT_EQ(picture->sprite, "snakeladder/board");
  EXPECT_NEAR(picture->size.x, 10 * kCell, kEps);
}

TEST_F(snakeLadder, SquareNamesAreParsedLeniently) {
  // A doubled closing bracket still reads as 7. Names with no digits in the brackets give 0, which
  // is not the number of a square.
  const std::pair<const char*, int> cases[] = {{"Point (1)", 1}, {"Point (100)", 100}, {"Point (7))", 7},
                                               {"Point ()", 0},  {"Point (x)", 0},     {"", 0}};
  for (auto [name, index] : cases) EXPECT_EQ(SnakeLadderSquare::parseSquareNumber(name), index) << name;
}

TEST_F(snakeLadder, JumpsKeepTheBoardsRules) {
  load(false);
  int ladders = 0, snakes = 0;
  std::set<int> starts, ends;
  for (int n = 1; n <= 100; ++n) {
    int to = square(n).getComponent<SnakeLadderSquare>()->goesTo;
    // A goesTo of 0 means that the square has no jump.
    if (to == 0) continue;
    ASSERT_GE(to, 1);
    ASSERT_LE(to, 100);
    EXPECT_NE(to, n);
    EXPECT_NE(n, 100);
    EXPECT_NE(to, 100) << "a jump may not end on 100: the win comes only from a roll";
    (to > n ? ladders : snakes)++;
    starts.insert(n);
    ends.insert(to);
  }
  EXPECT_GE(ladders, 6);
  EXPECT_GE(snakes, 6);
  // An end that is also a start makes a token jump twice in one move, as on 66 -> 42 -> 63.
  bool chain = std::any_of(ends.begin(), ends.end(), [&](int e) { return starts.count(e) != 0; });
  EXPECT_TRUE(chain) << "no jump lands on another jump's start";
}

TEST_F(snakeLadder, JumpsAndSquaresMatchTheBoardPicture) {
  std::filesystem::path file = std::filesystem::path(LUDO_SOURCE_DIR) / "assets/snakeladder/jumps.json";
  // This check must come before the parse, which throws on a stream that could not be opened.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not there yet";
  std::ifstream in(file);
  nlohmann::json table = nlohmann::json::parse(in);
  load(false);

  // Comparing sets of (from, to) pairs ignores the order in the file and still fails on a jump
  // that is missing, extra or turned round.
  std::set<std::pair<int, int>> drawn, built;
  for (auto& j : table.at("jumps")) drawn.insert({j.at("from").get<int>(), j.at("to").get<int>()});
  for (int n = 1; n <= 100; ++n)
    if (int to = square(n).getComponent<SnakeLadderSquare>()->goesTo) built.insert({n, to});
  EXPECT_EQ(built, drawn);

  engine::Vec3 centre = world.findByPath("Board")->transform().position();
  // The keys are square numbers written as text, and each value is an x, y pair in picture pixels.
  for (auto& [key, xy] : table.at("squareCentres").items()) {
    int n = std::stoi(key);
    engine::Vec2 px = toPicturePx(square(n).transform().position(), centre);
    // The 0.05 px allowed here is about 0.0003 units, room for float rounding in the conversion
    // back from world units.
    EXPECT_NEAR(px.x, xy[0].get<float>(), 0.05f) << n;
    EXPECT_NEAR(px.y, xy[1].get<float>(), 0.05f) << n;
    EXPECT_EQ(game::snakeladder::squareCentrePx(n), (engine::Vec2{xy[0].get<float>(), xy[1].get<float>()}))
        << n;
  }
}

}  // namespace
}  // namespace sltest
