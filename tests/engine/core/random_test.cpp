/*
 * Draws many numbers from seeded generators to check bounds, coverage and repeatability. Integer
 * ranges leave out their upper end, while float ranges may reach it.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

using engine::Random;

TEST(RandomSource, IntegerDrawsStopBeforeTheUpperBound) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) {
    int v = r.range(1, 7);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(r.range(3, 3), 3);
  EXPECT_EQ(r.range(5, 2), 5);  // an empty range yields its lower bound
  for (int i = 0; i < 100; ++i) EXPECT_EQ(r.range(-2, -1), -2);
}

TEST(RandomSource, FloatDrawsLieWithinTheClosedRange) {
  Random r(1);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 20000; ++i) {
    float v = r.range(-1.0f, 1.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // An even spread puts about 100 of 20000 draws in each outer 0.01 of this range.
  EXPECT_LT(lo, -0.99f);
  EXPECT_GT(hi, 0.99f);
  EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(RandomSource, SameSeedSameSequence) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
  // Seeding again after 100 draws must match a new generator.
  a.setSeed(42);
  Random c(42);
  EXPECT_EQ(a.range(0, 1 << 30), c.range(0, 1 << 30));
}
