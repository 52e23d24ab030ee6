// The browser build reads decimals through the C library behind from_chars'
// rules; on the desktop both exist, so they are compared case by case.
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "engine/core/BitCast.h"
#include "engine/core/ParseNumber.h"

namespace {

struct Case {
  std::string text;
};

class ParseNumberTest : public ::testing::TestWithParam<Case> {};

// The standard function supplies the expected answer for each word, so the list below holds inputs
// and no results.
TEST_P(ParseNumberTest, ReadsAsFromCharsDoes) {
  const std::string& text = GetParam().text;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // No word in the list reads as -7, so finding it afterwards shows that the parser left the
  // output alone.
  double expected = -7, got = -7;
  auto want = std::from_chars(first, last, expected);
  auto have = engine::detail::fromCharsWithC(first, last, got);
  EXPECT_EQ(have.ec, want.ec) << text;
  // Where reading stopped matters as much as the value: "12abc" ends at offset 2, and "0x10" at
  // offset 1, since the default format reads just the 0.
  EXPECT_EQ(have.ptr - first, want.ptr - first) << text;
  if (want.ec == std::errc()) {
    EXPECT_EQ(got, expected) << text;
  } else {
    EXPECT_EQ(got, -7) << text << ": a refused word leaves the value alone";
  }

  // The float overload is checked separately because it rounds and overflows by its own limits.
  float expectedF = -7, gotF = -7;
  auto wantF = std::from_chars(first, last, expectedF);
  auto haveF = engine::detail::fromCharsWithC(first, last, gotF);
  EXPECT_EQ(haveF.ec, wantF.ec) << text;
  EXPECT_EQ(haveF.ptr - first, wantF.ptr - first) << text;
  if (wantF.ec == std::errc()) {
    EXPECT_EQ(gotF, expectedF) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Words, ParseNumberTest,
                         ::testing::Values(Case{"0"}, Case{"1.5"}, Case{"-2.25"}, Case{"3e2"}, Case{".5"},
                                           Case{"0.1"}, Case{"12abc"}, Case{""}, Case{"-"}, Case{" 1"},
                                           Case{"+1"}, Case{"--1"}, Case{"abc"}, Case{"0x10"}, Case{"-0x1p3"},
                                           Case{"1e999"}, Case{"inf"}, Case{"1.5 "}));

TEST(BitCast, FloatBitsRoundTrip) {
  // In IEEE single precision 1.0 has a biased exponent of 127, giving 0x3f800000; -2.0 has the
  // sign bit and 128.
  EXPECT_EQ(engine::bitCast<uint32_t>(1.0f), 0x3f800000u);
  EXPECT_EQ(engine::bitCast<float>(0xc0000000u), -2.0f);
}

}  // namespace
