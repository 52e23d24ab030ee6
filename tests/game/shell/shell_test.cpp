// The sound player's gating, the music switch, and the notices.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Animator.h"
#include "engine/core/Audio.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/shell/BackgroundMusic.h"
#include "game/shell/BoardNotice.h"
#include "game/shell/ErrorText.h"
#include "game/shell/SoundPlayer.h"
#include "game/shell/Toast.h"
#include "game/shell/VersionLabel.h"
#include "tests/support/ExpectedErrors.h"
#include "tests/support/GameWorld.h"

namespace {

using game::PlayerPrefs;
namespace keys = game::keys;

using testsupport::kFrame;

// Checks the sound player, the music, and the labels and notices around them in a world without a
// real device. Sounds go to a recorder that keeps each play with its clip and voice, so tests
// clear it, act, and count plays by clip name. Switches are set straight in the memory store, and
// time moves only when a test runs frames.
struct Shell : ::testing::Test {
  // the world goes first: its sources give their voices back to the recorder
  engine::RecordingAudioBackend audio;
  engine::prefs::MemoryPrefStore store;
  engine::World world;

  void SetUp() override { testsupport::setUpGameWorld(world, store, &audio); }
  void TearDown() override { testsupport::tearDownGameWorld(); }

  void run(double seconds) { testsupport::runFrames(world, seconds); }

  // A sound player whose every source plays a clip named after its field.
  game::SoundPlayer& makePlayer() {
    auto& obj = world.createObject("SoundManager");
    auto& sm = obj.addComponent<game::SoundPlayer>();
    // Each source sits on a child object of its own, and its clip is "sounds/" plus the given
    // name, by which the recorder's plays are told apart.
    auto source = [&](const char* name) {
      auto& child = world.createObject(name, &obj);
      auto& src = child.addComponent<engine::AudioSource>();
      src.clip = std::string("sounds/") + name;
      return engine::Ref<engine::AudioSource>(src);
    };
    sm.stepSound = source("step");
    sm.diceSound = source("dice");
    sm.messageSound = source("message");
    sm.clickSound = source("click");
    sm.sweepSound = source("sweep");
    sm.homeSound = source("home");
    // The capture field's clip is named "cut", and the operations table expects "sounds/cut" for
    // it.
    sm.captureSound = source("cut");
    sm.coinsSound = source("coins");
    sm.winSound = source("win");
    sm.spinSound = source("spin");
    sm.crowdSound = source("crowd");
    // Lets callers play sounds straight away, without running a frame first.
    world.flushCreated();
    return sm;
  }
};

// Every operation and the clip it should play.
struct Op {
  // Pointers to member functions let one loop call every operation on the same player. A gated
  // operation obeys the sound switch and the mute flag; the others play regardless.
  void (game::SoundPlayer::*fn)();
  const char* clip;
  bool gated;
};
const Op kOps[] = {
    {&game::SoundPlayer::playStep, "sounds/step", true},
    {&game::SoundPlayer::playTokenOut, "sounds/step", true},
    {&game::SoundPlayer::playDice, "sounds/dice", true},
    {&game::SoundPlayer::playMessage, "sounds/message", true},
    {&game::SoundPlayer::playHome, "sounds/home", false},
    {&game::SoundPlayer::playCapture, "sounds/cut", false},
    {&game::SoundPlayer::playSweep, "sounds/sweep", false},
    {&game::SoundPlayer::playClick, "sounds/click", false},
    {&game::SoundPlayer::playCoins, "sounds/coins", false},
    {&game::SoundPlayer::playWin, "sounds/win", false},
    {&game::SoundPlayer::playCrowd, "sounds/crowd", false},
    {&game::SoundPlayer::playSpin, "sounds/spin", false},
};

TEST_F(Shell, GatedSoundsNeedTheSwitchAtExactlyOneAndNoMute) {
  auto& sm = makePlayer();
  struct Case {
    bool stored;
    int sound;
    bool mute;
    bool gatedPlays;
  };
  // Only a stored 1 without mute lets gated sounds through. A 2 counts as off, a missing key
  // counts as off too, and mute wins over a switch that is on. In the row with nothing stored the
  // sound number is used only in the failure text.
  const Case cases[] = {{true, 1, false, true},
                        {true, 0, false, false},
                        {true, 2, false, false},
                        {false, 0, false, false},
                        {true, 1, true, false}};
  for (const Case& c : cases) {
    if (c.stored)
      store.setInt(keys::sound, c.sound);
    else
      store.deleteKey(keys::sound);
    sm.mute = c.mute;
    for (const Op& op : kOps) {
      // Cleared for each operation, since playStep and playTokenOut share a clip and their plays
      // would add up to 2.
      audio.clear();
      (sm.*op.fn)();
      bool expected = op.gated ? c.gatedPlays : true;
      EXPECT_EQ(audio.playCount(op.clip), expected ? 1u : 0u)
          << op.clip << " sound=" << c.sound << " mute=" << c.mute << " stored=" << c.stored;
    }
  }
}

// Buttons and animation events reach the sound player by the names scenes use;
// a misspelt name used to play nothing in silence, now it is an error.
TEST_F(Shell, SoundsCalledByNamePlayAndAMisspeltNameIsAnError) {
  auto& sm = makePlayer();
  store.setInt(keys::sound, 1);
  const std::pair<const char*, const char*> named[] = {
      {"soundMove", "sounds/step"},      {"DiceSound", "sounds/dice"}, {"clicksound", "sounds/click"},
      {"coinCollsound", "sounds/coins"}, {"WinSound", "sounds/win"},   {"Spinning", "sounds/spin"}};
  for (const auto& [name, clip] : named) {
    audio.clear();
    EXPECT_TRUE(sm.gameObject().sendMessage(name)) << name;
    EXPECT_EQ(audio.playCount(clip), 1u) << name;
  }
  audio.clear();
  testsupport::ExpectedErrors errors;
  // The name differs from the working "clicksound" only in its capital S: lookup by name respects
  // case.
  EXPECT_FALSE(sm.gameObject().sendMessage("clickSound"));
  // Due after 0.1 s; the half second run next goes well past that, so a late play would show up in
  // the recorder.
  sm.invoke("clickSound", 0.1);
  run(0.5);
  EXPECT_TRUE(audio.events.empty());
  EXPECT_EQ(errors.messages(),
            (std::vector<std::string>{
                "no behaviour on \"SoundManager\" has a method \"clickSound\"",
                "SoundPlayer on \"SoundManager\" has no method \"clickSound\": it cannot be invoked"}));
}

TEST_F(Shell, TurnSignalAndMuteToggle) {
  auto& sm = makePlayer();
  store.setInt(keys::sound, 1);
  store.setInt(keys::vibration, 1);
  sm.signalTurn();
  // With sound and vibration both switched on, the turn signal still makes no sound of its own.
  EXPECT_TRUE(audio.events.empty());
  sm.toggleMute();
  EXPECT_TRUE(sm.mute);
  sm.toggleMute();
  EXPECT_FALSE(sm.mute);
}

TEST_F(Shell, TwoQuickStepsRestartTheSameSource) {
  auto& sm = makePlayer();
  store.setInt(keys::sound, 1);
  sm.playStep();
  sm.playStep();
  ASSERT_EQ(audio.playCount("sounds/step"), 2u);
  EXPECT_EQ(audio.events[0].voice, audio.events[1].voice);  // one voice: restarted, not layered
}

TEST_F(Shell, LookupFindsTheCurrentPlayerAndNothingWithoutOne) {
  EXPECT_EQ(game::SoundPlayer::find(world), nullptr);
  auto& first = makePlayer();
  EXPECT_EQ(game::SoundPlayer::find(world), &first);
  world.destroy(first.gameObject());
  // The destroyed player is gone from the lookup at once, with no frame in between, and a later
  // one can take its place.
  EXPECT_EQ(game::SoundPlayer::find(world), nullptr);
  auto& second = makePlayer();
  EXPECT_EQ(game::SoundPlayer::find(world), &second);
}

TEST_F(Shell, MusicFollowsTheSwitchAndTheMuteFlag) {
  auto& sm = makePlayer();
  store.setInt(keys::music, 1);
  auto& obj = world.createObject("Music");
  auto& src = obj.addComponent<engine::AudioSource>();
  src.clip = "sounds/music";
  src.loop = true;
  obj.addComponent<game::BackgroundMusic>();
  run(kFrame);
  EXPECT_TRUE(src.isPlaying());
  // Taken as a baseline, so the restart below is checked as one more play, however many the start
  // needed.
  size_t plays = audio.playCount("sounds/music");

  store.setInt(keys::music, 0);
  run(kFrame);
  EXPECT_FALSE(src.isPlaying());
  store.setInt(keys::music, 1);
  run(kFrame);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_EQ(audio.playCount("sounds/music"), plays + 1);  // restarted from the beginning

  // The switch is still at 1 here, so the stop comes from the mute flag alone, and the music
  // returns when it is lifted.
  sm.mute = true;
  run(kFrame);
  EXPECT_FALSE(src.isPlaying());
  sm.mute = false;
  run(kFrame);
  EXPECT_TRUE(src.isPlaying());

  engine::Scrollbar bar;
  // The value is set without notifying and the handler is called by hand, so the volume can only
  // have come from that call: 0.25 on the bar gives volume 0.25.
  bar.setValueWithoutNotify(0.25f);
  obj.getComponent<game::BackgroundMusic>()->onChange(bar);
  EXPECT_FLOAT_EQ(src.volume(), 0.25f);
}

TEST_F(Shell, MusicStaysOffWhenTheSwitchIsOffAtStart) {
  makePlayer();
  auto& obj = world.createObject("Music");
  auto& src = obj.addComponent<engine::AudioSource>();
  src.clip = "sounds/music";
  src.loop = true;
  obj.addComponent<game::BackgroundMusic>();
  // Half a second of frames, not just one, to catch a start that comes late.
  run(0.5);
  EXPECT_EQ(audio.playCount("sounds/music"), 0u);
}

// The notice object as a scene lays it out: notice > box (animated) > label.
engine::GameObject& makeNotice(engine::World& world) {
  auto& notice = world.createObject("PopUp");
  notice.addComponent<game::BoardNotice>();
  auto& box = world.createObject("Box", &notice);
  auto& anim = box.addComponent<engine::Animator>();
  engine::AnimationClip clip;
  // A length of 1 s makes the animator's normalized time equal to the seconds played.
  clip.length = 1;
  anim.addState("Show", clip);
  auto& label = world.createObject("Label", &box);
  label.addComponent<engine::Text>();
  world.flushCreated();
  return notice;
}

// A notice whose box the scene forgot says so once, not on every show.
TEST_F(Shell, BoardNoticeWithoutItsBoxSaysSoOnce) {
  auto& notice = world.createObject("PopUp");
  auto& popup = notice.addComponent<game::BoardNotice>();
  world.flushCreated();
  std::vector<std::string> warnings;
  // The sink captures a local list, so the previous one must be put back before this test ends.
  // That happens ahead of the check, and the two show calls may leave one warning between them.
  auto previous = engine::setLogSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
  });
  popup.show("Six!");
  popup.show("Your turn");
  engine::setLogSink(std::move(previous));
  EXPECT_EQ(warnings, std::vector<std::string>{"BoardNotice: its box is missing; notices are not shown"});
}

TEST_F(Shell, BoardNoticeSaysReadyThenTheLatestTextWithItsAnimationRestarted) {
  auto& notice = makeNotice(world);
  run(kFrame);
  auto* popup = game::BoardNotice::instance.get();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->currentText(), "Ready!");
  auto* anim = notice.child(0)->getComponent<engine::Animator>();
  run(0.5);
  // After half a second the animation stands near 0.5; without this check the 0 further down would
  // not prove a restart.
  EXPECT_GT(anim->normalizedTime(), 0.4f);
  // Two notices with no frame between them: the later text replaces the first, and none is queued.
  game::showNotice("CUT!");
  game::showNotice("HOME!");
  EXPECT_EQ(popup->currentText(), "HOME!");
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.0f);
  EXPECT_TRUE(notice.child(0)->activeSelf());
}

TEST_F(Shell, ToastGoesThroughThePlatformAndIsQuietWithout) {
  custom::Toast::message(world, "Congratulations! You've earned 1000 coins!");  // no platform: nothing
  engine::platform::HeadlessPlatform platform(std::filesystem::temp_directory_path() / "ludo-shell-test");
  world.setService<engine::platform::PlatformServices>(&platform);
  custom::Toast::message(world, "Congratulations! You've earned 1000 coins!");
  // Only the second call counts: the one made without a platform was dropped, not kept for later.
  ASSERT_EQ(platform.toasts.size(), 1u);
  EXPECT_EQ(platform.toasts[0], "Congratulations! You've earned 1000 coins!");
}

TEST_F(Shell, ErrorLabelHidesTwoSecondsAfterEachActivation) {
  auto& label = world.createObject("Error");
  label.addComponent<game::ErrorText>();
  world.flushCreated();
  run(1.9);
  EXPECT_TRUE(label.activeSelf());
  // Now 2.1 s after the start, just past the limit. The second round is checked at 1.0 and 2.1 s
  // after setActive(true), so reactivation brings a full two seconds again.
  run(0.2);
  EXPECT_FALSE(label.activeSelf());
  label.setActive(true);
  run(1.0);
  EXPECT_TRUE(label.activeSelf());
  run(1.1);
  EXPECT_FALSE(label.activeSelf());
}

TEST_F(Shell, VersionLabelIsVFollowedByTheVersion) {
  engine::platform::HeadlessPlatform platform(std::filesystem::temp_directory_path() / "ludo-shell-test");
  // Version and service are both in place before the first frame, in which the label writes its
  // text.
  platform.setAppVersion("2.0.1");
  world.setService<engine::platform::PlatformServices>(&platform);
  auto& obj = world.createObject("Version");
  auto& text = obj.addComponent<engine::Text>();
  obj.addComponent<game::VersionLabel>();
  run(kFrame);
  EXPECT_EQ(text.text, "v2.0.1");
}

}  // namespace
