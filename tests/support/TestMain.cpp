// The main of every test executable: GoogleTest and GoogleMock, with the
// engine's errors turned into test failures. A fault the game survives by
// printing and returning (a method called by a name nobody lists) would
// otherwise pass unseen; a test that provokes one on purpose catches it with
// testsupport::ExpectedErrors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  engine::setLogSink([](engine::LogLevel level, std::string_view message) {
    std::string text(message);
    if (level == engine::LogLevel::Error)
      ADD_FAILURE() << "engine error: " << text;
    else
      std::fprintf(stderr, "WARNING: %s\n", text.c_str());
  });
  return RUN_ALL_TESTS();
}
