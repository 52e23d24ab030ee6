// One SDL session held for the whole run. SDL unloads the X11, Mesa and
// D-Bus libraries when its last session ends; holding one keeps them loaded
// until exit, so the leak checker can name them, and the leaks below (in the
// system's libraries, not ours) are let through.
#include <gtest/gtest.h>

#include "tests/engine/sdl/WindowFixture.h"

namespace {

class KeepSdl : public ::testing::Environment {
 public:
  void SetUp() override {
    windowtest::useADisplay();
    static engine::sdl::SdlSession* held = new engine::sdl::SdlSession;  // never ended: see above
    ASSERT_TRUE(held->ok()) << held->error();
  }
};

[[maybe_unused]] ::testing::Environment* const keepSdl = ::testing::AddGlobalTestEnvironment(new KeepSdl);

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11.so\n"
         "leak:libdbus-1.so\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libfontconfig.so\n";
}
