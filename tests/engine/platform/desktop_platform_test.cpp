#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/platform/ProcessLauncher.h"
#include "tests/engine/prefs/TempDir.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <thread>

using namespace std::chrono_literals;
using engine::platform::DesktopPlatform;
using engine::platform::InterfaceAddress;
using engine::platform::Reachability;
using engine::platform::ShareRequest;

namespace {

// A desktop platform with a hand-driven clock, a clipboard and a launcher that record.
class DesktopPlatformTest : public ::testing::Test {
 protected:
  // The callbacks capture the fixture itself, so they see the current clock and flags at each
  // call, and a test may change those after the platform is built. The platform must not outlive
  // the fixture.
  DesktopPlatform makePlatform() {
    return DesktopPlatform(
        m_dir / "profile", [this] { return m_now; },
        [this](const std::string& text) {
          m_clipboard.push_back(text);
          return m_clipboardWorks;
        },
        [this](const std::vector<std::string>& argv, std::string& error) {
          // Recorded before the outcome is decided, so a failed launch still counts as an attempt.
          m_started.push_back(argv);
          if (!m_launchWorks) error = "xdg-open: No such file or directory";
          return m_launchWorks;
        });
  }

  TempDir m_dir;
  // Stands still until a test adds to it.
  std::chrono::steady_clock::time_point m_now{std::chrono::hours(1)};
  std::vector<std::string> m_clipboard;
  std::vector<std::vector<std::string>> m_started;
  bool m_clipboardWorks = true;
  bool m_launchWorks = true;
  // Declared last because makePlatform() reads m_dir, and members are initialised in the order of
  // their declaration.
  DesktopPlatform m_platform = makePlatform();
};

TEST_F(DesktopPlatformTest, ToastShowsForItsDurationThenGoes) {
  EXPECT_EQ(m_platform.currentToast(m_now), std::nullopt);
  m_platform.toast("+1000 coins");
  auto shown = m_now;
  EXPECT_EQ(m_platform.currentToast(shown), "+1000 coins");
  // A toast lasts 2500 ms with the end excluded: still there at 2499, gone at 2500.
  EXPECT_EQ(m_platform.currentToast(shown + 2499ms), "+1000 coins");
  EXPECT_EQ(m_platform.currentToast(shown + 2500ms), std::nullopt);
  EXPECT_EQ(m_platform.currentToast(shown + 1h), std::nullopt);
}

TEST_F(DesktopPlatformTest, NewToastReplacesTheOneShowingWithAFullDuration) {
  m_platform.toast("first");
  // The first toast would end at 2.5 s. The second starts at 2 s and is still asked for at 4.4 s,
  // so it cannot have inherited the first one's remaining half second.
  m_now += 2s;
  m_platform.toast("second");
  EXPECT_EQ(m_platform.currentToast(m_now), "second");
  EXPECT_EQ(m_platform.currentToast(m_now + 2400ms), "second");
  EXPECT_EQ(m_platform.currentToast(), "second");  // reads the injected clock
}

TEST_F(DesktopPlatformTest, ShareCopiesSubjectAndTextThenSaysSo) {
  // The subject goes on a line above the text, and an empty subject leaves no blank line. The
  // third field, "Share via", does not reach the clipboard.
  m_platform.share({"Ludo room", "Join my room 4821", "Share via"});
  m_platform.share({"", "Join my room 4821", ""});
  EXPECT_EQ(m_clipboard, (std::vector<std::string>{"Ludo room\nJoin my room 4821", "Join my room 4821"}));
  EXPECT_EQ(m_platform.currentToast(m_now), "Copied to clipboard");
}

TEST_F(DesktopPlatformTest, ShareThatCannotReachTheClipboardSaysSo) {
  m_clipboardWorks = false;
  m_platform.share({"", "Join my room 4821", ""});
  EXPECT_EQ(m_platform.currentToast(m_now), "Could not copy to clipboard");
}

TEST_F(DesktopPlatformTest, DefaultClipboardOnlyLogsAndReportsFailure) {
  // Built without callbacks, so it runs on the defaults, including the clock that currentToast()
  // reads.
  DesktopPlatform platform(m_dir / "profile");
  platform.share({"", "Join my room 4821", ""});
  EXPECT_EQ(platform.currentToast(), "Could not copy to clipboard");
}

TEST_F(DesktopPlatformTest, LinkIsHandedToXdgOpenAsOneArgument) {
  // A shell would cut this address at & and ;. It has to arrive as a single argv element.
  const std::string store = "https://play.google.com/store/apps/details?id=x&hl=en;y";
  EXPECT_TRUE(m_platform.openLink(store));
  EXPECT_EQ(m_started, (std::vector<std::vector<std::string>>{{"xdg-open", store}}));
}

TEST_F(DesktopPlatformTest, RefusedLinkStartsNothing) {
  EXPECT_FALSE(m_platform.openLink("file:///etc/passwd"));
  EXPECT_FALSE(m_platform.openLink("market://details?id=x"));
  // The scheme is checked before the launcher is called, so a refused link leaves no attempt
  // behind.
  EXPECT_TRUE(m_started.empty());
}

TEST_F(DesktopPlatformTest, LinkWhoseProgramCannotStartReportsFailure) {
  m_launchWorks = false;
  EXPECT_FALSE(m_platform.openLink("https://example.com"));
  // One attempt was made, so the false comes from the launcher and not from a refused address.
  EXPECT_EQ(m_started.size(), 1u);
}

TEST_F(DesktopPlatformTest, AVibrationGoesToTheVibratorAndWithoutOneNothingIsFelt) {
  DesktopPlatform p = makePlatform();
  EXPECT_FALSE(p.vibrate(40ms)) << "a desktop without a vibrator";
  std::vector<std::chrono::milliseconds> felt;
  p.setVibrator([&felt](std::chrono::milliseconds length) {
    felt.push_back(length);
    return true;
  });
  EXPECT_TRUE(p.vibrate(150ms));
  // The length reaches the vibrator unchanged, and the earlier 40 ms call is not kept and replayed
  // once one is set.
  EXPECT_EQ(felt, (std::vector<std::chrono::milliseconds>{150ms}));
}

TEST_F(DesktopPlatformTest, VersionAndDataFolder) {
  EXPECT_EQ(m_platform.appVersion(), "0.1");
  EXPECT_EQ(m_platform.dataFolder(), m_dir / "profile");
  // The test never creates this folder; the platform does.
  EXPECT_TRUE(std::filesystem::is_directory(m_dir / "profile"));
}

TEST(Reachability, ComesFromInterfacesThatAreUpNotLoopbackAndAddressed) {
  using R = Reachability;
  struct Case {
    const char* name;
    std::vector<InterfaceAddress> addresses;
    Reachability expected;
  };
  // The fields read as up, loopback, address family. One interface that passes all three checks is
  // enough, so loopback beside a working IPv4 address does not hide it. AF_PACKET is a link-level
  // entry, not an IP address, and does not count.
  const Case cases[] = {
      {"no interfaces", {}, R::NotReachable},
      {"loopback only", {{true, true, AF_INET}, {true, true, AF_INET6}}, R::NotReachable},
      {"wired, down", {{false, false, AF_INET}}, R::NotReachable},
      {"up, no IP address", {{true, false, AF_PACKET}}, R::NotReachable},
      {"up with IPv4", {{true, true, AF_INET}, {true, false, AF_INET}}, R::ReachableViaLocalAreaNetwork},
      {"up with IPv6 only", {{true, false, AF_INET6}}, R::ReachableViaLocalAreaNetwork},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::platform::reachabilityOf(c.addresses), c.expected) << c.name;
  }
}

TEST(Reachability, MachineAnswersOneOfTheDesktopValues) {
  // Whatever network this machine has; only the answer's shape is checked.
  Reachability r = engine::platform::machineReachability();
  EXPECT_TRUE(r == Reachability::NotReachable || r == Reachability::ReachableViaLocalAreaNetwork);
}

TEST(SpawnDetached, PassesArgumentsUnsplitAndReturnsAtOnce) {
  TempDir dir;
  // Spaces and shell characters: a shell would split this name or run the second part.
  auto target = dir / "a b; touch pwned";
  std::string error;
  ASSERT_TRUE(engine::platform::spawnDetached({"touch", target.string()}, error)) << error;
  // The call does not wait for the child, so the file may appear later; this gives it up to about
  // 10 s and stops as soon as it exists.
  for (int i = 0; i < 1000 && !std::filesystem::exists(target); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(std::filesystem::exists(target));
  // Through a shell the name would become "touch <dir>/a b" and then "touch pwned", leaving pwned
  // in the working directory and a in the temporary one.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir / "a"));
}

TEST(SpawnDetached, MissingProgramIsReported) {
  std::string error;
  EXPECT_FALSE(engine::platform::spawnDetached({"ludo-no-such-program"}, error));
  EXPECT_NE(error.find("ludo-no-such-program"), std::string::npos) << error;
  // An empty argument list has no program to start and must be refused, not indexed.
  EXPECT_FALSE(engine::platform::spawnDetached({}, error));
}

}  // namespace
