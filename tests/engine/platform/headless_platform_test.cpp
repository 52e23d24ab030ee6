/*
 * Drives the headless platform through its public calls and checks what they leave behind: the
 * lists of toasts, shares and links, the settable reachability and version, and the order in which
 * event handlers run. Each test builds its own platform on a profile folder inside a fresh
 * TempDir, so no recorded request or subscriber passes from one test to the next. Handlers capture
 * local variables by reference, so the notify calls are made while those variables are still in
 * scope.
 */
#include "engine/platform/HeadlessPlatform.h"
#include "tests/engine/prefs/TempDir.h"

#include <gtest/gtest.h>

using engine::platform::HeadlessPlatform;
using engine::platform::Reachability;
using engine::platform::ShareRequest;

namespace {

TEST(HeadlessPlatform, RecordsEveryRequestInOrder) {
  TempDir dir;
  HeadlessPlatform platform(dir / "profile");
  platform.toast("+1000 coins");
  // The same text twice must give two entries: the list is a log of calls, not a set.
  platform.toast("+1000 coins");
  platform.share({"Ludo", "Room 4821", "Share via"});
  EXPECT_TRUE(platform.openLink("https://example.com/game"));
  EXPECT_FALSE(platform.openLink("file:///etc/passwd"));  // refused as on the desktop, but seen

  EXPECT_EQ(platform.toasts, (std::vector<std::string>{"+1000 coins", "+1000 coins"}));
  EXPECT_EQ(platform.shares, (std::vector<ShareRequest>{{"Ludo", "Room 4821", "Share via"}}));
  EXPECT_EQ(platform.links, (std::vector<std::string>{"https://example.com/game", "file:///etc/passwd"}));
}

TEST(HeadlessPlatform, ReachabilityVersionAndFolderAreSettable) {
  TempDir dir;
  HeadlessPlatform platform(dir / "profile");
  EXPECT_EQ(platform.reachability(), Reachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(platform.appVersion(), "0.1");
  // The new TempDir is empty, so the platform must have created the folder by now, not just worked
  // out its name.
  EXPECT_TRUE(std::filesystem::is_directory(platform.dataFolder()));

  platform.setReachability(Reachability::NotReachable);
  platform.setAppVersion("0.2");
  EXPECT_EQ(platform.reachability(), Reachability::NotReachable);
  EXPECT_EQ(platform.appVersion(), "0.2");
}

TEST(PlatformEvents, EverySubscriberHearsFocusAndQuitInOrder) {
  TempDir dir;
  HeadlessPlatform platform(dir / "profile");
  std::vector<std::string> heard;
  platform.onFocusChanged([&](bool focused) { heard.push_back(focused ? "A:in" : "A:out"); });
  platform.onFocusChanged([&](bool focused) { heard.push_back(focused ? "B:in" : "B:out"); });
  platform.onQuit([&] { heard.push_back("quit"); });
  platform.onFocusChanged({});  // an empty handler is ignored, not called

  platform.notifyFocus(false);
  platform.notifyFocus(true);
  platform.notifyQuit();

  EXPECT_EQ(heard, (std::vector<std::string>{"A:out", "B:out", "A:in", "B:in", "quit"}));
}

TEST(PlatformEvents, HandlerSubscribingDuringAnEventHearsOnlyTheNextOne) {
  TempDir dir;
  HeadlessPlatform platform(dir / "profile");
  int late = 0;
  // The outer handler adds another each time it runs. The first event reaches only the handlers
  // present when it began, so late stays 0; the second reaches the one added by the first, giving
  // 1.
  platform.onFocusChanged([&](bool) { platform.onFocusChanged([&](bool) { ++late; }); });
  platform.notifyFocus(true);
  EXPECT_EQ(late, 0);
  platform.notifyFocus(false);
  EXPECT_EQ(late, 1);
}

TEST(PlatformEvents, NoSubscribersIsFine) {
  TempDir dir;
  HeadlessPlatform platform(dir / "profile");
  platform.notifyFocus(true);
  platform.notifyQuit();
}

}  // namespace
