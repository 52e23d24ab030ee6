/*
 * Checks how local positions turn into world ones through a parent, and back again when a world
 * position is set. The same path serves interface elements, whose anchor picks a point on the
 * parent's rectangle.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

TEST(Transform, WorldPositionGoesThroughParentsRotationAndScale) {
  World w;
  auto& board = w.createObject("Board");
  board.transform().setLocalPosition({1, 1, 0});
  board.transform().setLocalRotation(90);
  board.transform().setLocalScale({2, 2, 1});
  auto& token = w.createObject("Token", &board);
  // The point (1, 0) is doubled to (2, 0), turned to (0, 2), then moved by (1, 1) to (1, 3).
  token.transform().setLocalPosition({1, 0, -0.1f});
  Vec3 p = token.transform().position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 3, 1e-5);
  EXPECT_NEAR(p.z, -0.1f, 1e-6);
  EXPECT_FLOAT_EQ(token.transform().rotation(), 90);

  token.transform().setPosition({-1, 1, 0});
  p = token.transform().position();
  EXPECT_NEAR(p.x, -1, 1e-5);
  EXPECT_NEAR(p.y, 1, 1e-5);
  EXPECT_NEAR(token.transform().localPosition().y, 1, 1e-5);  // (-2, 0) turned back by 90 and halved

  token.setParent(nullptr, true);
  EXPECT_NEAR(token.transform().localPosition().x, -1, 1e-5);
  EXPECT_FLOAT_EQ(token.transform().localRotation(), 90);
}

TEST(Transform, AnchorsPlaceUiElementsOnTheParentsRectangle) {
  World w;
  auto& panel = w.createObject("Panel");
  panel.transform().setSize({1000, 2000});
  auto& topBar = w.createObject("TopBar", &panel);
  topBar.transform().setAnchor({0.5f, 1});
  topBar.transform().setLocalPosition({0, -50, 0});
  // The panel is centred on the origin, so its top edge is at 1000.
  EXPECT_NEAR(topBar.transform().position().y, 950, 1e-3);
}
