/*
 * Writes small pictures to PNG files and reads them back, then feeds both functions input they
 * must refuse. Each test works in an emptied temporary folder, which is removed afterwards. The
 * writer returns an empty string on success and a reason on failure; the reader returns an empty
 * picture and fills the error string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/image/PngFile.h"

namespace {

using engine::image::Picture;
namespace fs = std::filesystem;

struct PngFiles : ::testing::Test {
  fs::path folder;
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("png-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
};

TEST_F(PngFiles, EveryPixelAndItsAlphaSurviveARoundTrip) {
  Picture p{3, 2, {}};
  // The first pixel is green with alpha 0, so a format that dropped the colour of transparent
  // pixels would fail here.
  for (int i = 0; i < 6; ++i)
    p.rgba.insert(p.rgba.end(), {uint8_t(40 * i), uint8_t(255 - i), uint8_t(7 * i), uint8_t(i * 50)});
  auto file = folder / "round.png";
  ASSERT_EQ(engine::image::writePngFile(p, file), "");
  std::string error;
  Picture back = engine::image::readPngFile(file, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgba, p.rgba);
  // No partial file may remain beside the finished one.
  EXPECT_FALSE(fs::exists(folder / "round.png.part"));
}

TEST_F(PngFiles, FailuresSayWhatWentWrongAndLeaveNothingBehind) {
  EXPECT_EQ(engine::image::writePngFile(Picture{}, folder / "empty.png"), "the picture is empty");
  EXPECT_EQ(engine::image::writePngFile(Picture{2, 2, {1, 2, 3}}, folder / "short.png"),
            "the picture's pixels do not match its size");
  Picture one{1, 1, {1, 2, 3, 4}};
  std::string why = engine::image::writePngFile(one, folder / "no-such-folder" / "a.png");
  EXPECT_NE(why.find("could not be written"), std::string::npos) << why;
  // Counted before the test adds its own file, so the folder must be empty after three refused
  // writes.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 0);

  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // read.
  std::ofstream(folder / "not.png") << "plain text";
  std::string error;
  EXPECT_TRUE(engine::image::readPngFile(folder / "not.png", &error).rgba.empty());
  EXPECT_NE(error.find("not.png"), std::string::npos) << error;
  EXPECT_TRUE(engine::image::readPngFile(folder / "missing.png", &error).rgba.empty());
  EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

}  // namespace
