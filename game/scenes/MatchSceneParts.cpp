#include "game/scenes/MatchSceneParts.h"

#include <cctype>
#include <cstdio>

#include "engine/core/Animator.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/economy/LongPressReveal.h"
#include "game/ludo/MatchExtras.h"
#include "game/ludo/MatchSetup.h"
#include "game/ludo/TurnController.h"
#include "game/shell/BoardNotice.h"
#include "game/shell/menu/LocalizedText.h"

namespace game {

using engine::GameObject;
using engine::Ref;

namespace art {
std::string tokenSprite(int skin, std::string_view colour) {
  // shop "TOKEN" 1 pin, 2 pawn, 3 puck
  static const char* kinds[kTokenSkins] = {"pin", "pawn", "puck"};
  std::string c(colour);
  for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return std::string("tokens/") + kinds[(skin >= 1 && skin <= kTokenSkins ? skin : 1) - 1] + "/" + c;
}
// "DICE" exactly 1 is the classic set, anything else the wood one
std::string diceSkin(int skin) { return skin == 1 ? "dice/classic" : "dice/wood"; }
std::string boardSprite(int skin) {
  static const char* boards[3] = {"boards/classic", "boards/wood", "boards/night"};
  return boards[(skin >= 1 && skin <= 3 ? skin : 1) - 1];
}
}  // namespace art

std::string fmtSpread(float spread) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(spread));
  return buf;
}

namespace {

using namespace ui;

// ------------------------------------------------------------------ layout
// In the canvas's reference units (1080x1920, portrait; see docs/architecture.md),
// centre at the origin, y up, laid out by eye on the 540x960 window.

constexpr int kBoardCanvasOrder = 1;  // over the board's world pictures

// the board notice, above the board's middle
constexpr engine::Vec2 kNoticeAt = {0, 420};
constexpr engine::Vec2 kNoticeSize = {700, 180};
// the words stay on the pill's purple face, between its stars: a longer notice shrinks to fit
constexpr engine::Vec2 kNoticeWordsSize = {560, 110};
constexpr float kNoticeFontSize = 80;

// the walking speed, under the bottom dice row
constexpr engine::Vec2 kSpeedSliderAt = {0, -900};
constexpr engine::Vec2 kSpeedSliderSize = {420, 60};

// the back button in the top-left corner, and the panels it opens
constexpr engine::Vec2 kBackButtonAt = {-450, 860};
constexpr engine::Vec2 kBackButtonSize = {120, 120};
constexpr engine::Vec2 kPanelSize = {900, 700};
constexpr float kPanelTitleY = 200;
constexpr float kPanelTitleFontSize = 64;
constexpr engine::Vec2 kPanelButtonSize = {320, 130};
constexpr engine::Vec2 kPanelLeftButtonAt = {-200, -150};
constexpr engine::Vec2 kPanelRightButtonAt = {200, -150};
constexpr float kButtonFontSize = 48;

// the hidden fixed-roll row: six round buttons 95 apart, centred between the bottom dice (whose
// plates reach 290 from the middle), so a revealed row covers neither
constexpr engine::Vec2 kFixedRollRowAt = {0, -760};
// what is held to reveal it: an invisible area over the speed slider's caption, clear of the
// dice in the bottom corners and of the slider's own track
constexpr engine::Vec2 kFixedRollRevealSize = {240, 50};
constexpr engine::Vec2 kFixedRollRowSize = {570, 100};
constexpr engine::Vec2 kRoundButtonSize = {85, 85};
constexpr float kFixedRollSpacing = 95;
constexpr float kFixedRollFirstX = -2.5f * kFixedRollSpacing;

// the result panel: the winner's line larger, the places 120 apart below it
constexpr float kPlaceFontSize = 50;
constexpr float kFirstPlaceY = 400;
constexpr float kPlaceSpacing = 120;
constexpr engine::Vec2 kHomeButtonAt = {0, -500};
constexpr engine::Vec2 kHomeButtonSize = {420, 140};
// six confetti pieces 180 apart across the top, and two bursts in the middle
constexpr engine::Vec2 kConfettiZoneAt = {0, 600};
constexpr engine::Vec2 kConfettiZoneSize = {1080, 400};
constexpr engine::Vec2 kConfettiSize = {120, 120};
constexpr float kConfettiSpacing = 180;
constexpr float kConfettiFirstX = -2.5f * kConfettiSpacing;
constexpr engine::Vec2 kCelebrationSize = {200, 200};
constexpr engine::Vec2 kAdvertAt = {0, -780};
constexpr engine::Vec2 kAdvertSize = {900, 200};
constexpr float kAdvertFontSize = 44;
// the speed slider's handle and caption
constexpr engine::Vec2 kSliderHandleSize = {70, 70};
constexpr float kSliderCaptionY = 62;
constexpr float kSliderCaptionFontSize = 36;

// The notice pops in (0.25 s), holds until 1 s, fades by 1.35 s and hides at 1.4 s:
// short enough that the next turn's notice never waits for it.
constexpr float kNoticeLength = 1.4f;

// The notice box pops in, holds, fades and hides itself.
engine::AnimationClip noticeClip() {
  engine::AnimationClip clip;
  clip.length = kNoticeLength;
  clip.tracks.push_back({"",
                         engine::AnimationTrack::Property::Scale,
                         {{0, {0.6f, 0.6f, 1, 0}}, {0.15f, {1.1f, 1.1f, 1, 0}}, {0.25f, {1, 1, 1, 0}}},
                         {}});
  clip.tracks.push_back({"",
                         engine::AnimationTrack::Property::Color,
                         {{0, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 1}}, {1.35f, {1, 1, 1, 0}}},
                         {}});
  clip.tracks.push_back(
      {"", engine::AnimationTrack::Property::Active, {{0, {1}}, {1.39f, {1}}, {1.4f, {0}}}, {}});
  return clip;
}

void buildNotice(engine::World& world, GameObject& canvas) {
  auto& notice = uiObject(world, "PopUp", canvas, kNoticeAt, kNoticeSize);
  notice.addComponent<BoardNotice>();
  auto& box = uiObject(world, "Box", notice, {}, kNoticeSize);
  image(box, "ui/notice", false);  // a notice never swallows a tap on the board
  box.addComponent<engine::Animator>().addState("Show", noticeClip());
  text(world, box, "Label", "", kNoticeFontSize, {}, kNoticeWordsSize).bold = true;
  box.setActive(false);
}

// A confetti piece falls down the screen turning, over and over, each at its own pace and
// start, so the six never stand in a row.
engine::AnimationClip confettiFall(int piece, engine::Vec2 at) {
  engine::AnimationClip clip;
  clip.length = 2.2f + 0.35f * static_cast<float>(piece % 3) + 0.15f * static_cast<float>(piece);
  clip.loop = true;
  const float start = 260.0f - 90.0f * static_cast<float>((piece * 5) % 6);  // staggered heights
  const float sway = (piece % 2 == 0 ? 1.0f : -1.0f) * 60.0f;
  clip.tracks.push_back({"",
                         engine::AnimationTrack::Property::Position,
                         {{0, {at.x, start, 0, 0}},
                          {clip.length * 0.5f, {at.x + sway, start - 900, 0, 0}},
                          {clip.length, {at.x, start - 1800, 0, 0}}},
                         {}});
  const float turns = piece % 2 == 0 ? 360.0f : -360.0f;
  clip.tracks.push_back(
      {"", engine::AnimationTrack::Property::Rotation, {{0, {0}}, {clip.length, {turns}}}, {}});
  return clip;
}

GameObject& panel(engine::World& world, GameObject& canvas, const std::string& name, const std::string& title,
                  const std::string& key) {
  auto& p = uiObject(world, name, canvas, {}, kPanelSize);
  image(p, "ui/panel");
  // dark on the cream panel: white letters there could not be read
  localised(text(world, p, "Title", title, kPanelTitleFontSize, {0, kPanelTitleY}), key).color = kInkOnCream;
  p.setActive(false);
  return p;
}

// The walking speed, half way at first.
Ref<engine::Scrollbar> buildSpeedSlider(engine::World& world, GameObject& canvas,
                                        std::function<void(float)> changed) {
  auto& sliderObj = uiObject(world, "SpeedSlider", canvas, kSpeedSliderAt, kSpeedSliderSize);
  image(sliderObj, "ui/slider_track");
  auto& slider = sliderObj.addComponent<engine::Scrollbar>();
  slider.setValueWithoutNotify(0.5f);
  slider.onValueChanged.push_back(std::move(changed));
  // a handle that shows the value and a caption that says what the bar is
  auto& handle = uiObject(world, "Handle", sliderObj, {}, kSliderHandleSize);
  image(handle, "ui/slider_handle", false);
  sliderObj.addComponent<SliderHandle>().handle = Ref<GameObject>(handle);
  localised(text(world, sliderObj, "Caption", "SPEED", kSliderCaptionFontSize, {0, kSliderCaptionY},
                 {kSpeedSliderSize.x, 50}),
            "match.speed")
      .bold = true;
  return Ref<engine::Scrollbar>(slider);
}

// Leaving: the rating invitation first until the player has rated, then the leave panel.
void buildLeavePanels(engine::World& world, GameObject& canvas, const BoardCanvasActions& actions,
                      MatchPanels& out) {
  auto& backPanel = panel(world, canvas, "BackPanel", "Leave the match?", "match.leave.title");
  auto& ratePanel = panel(world, canvas, "RatePanel", "Enjoying the game? Rate us!", "match.rate.title");
  Ref<GameObject> backRef(backPanel), rateRef(ratePanel);
  button(world, canvas, "BackButton", "ui/back", kBackButtonAt, kBackButtonSize)
      .addListener([backRef, rateRef] {
        GameObject* target = PlayerPrefs::getInt(keys::rating) == 1 ? backRef.get() : rateRef.get();
        if (target) target->setActive(true);
      });
  localised(
      button(world, backPanel, "Yes", "ui/button_danger", kPanelLeftButtonAt, kPanelButtonSize, "LEAVE"),
      "match.leave.yes")
      .addListener(actions.leave);
  localised(
      button(world, backPanel, "No", "ui/button_secondary", kPanelRightButtonAt, kPanelButtonSize, "STAY"),
      "match.leave.no")
      .addListener([backRef] {
        if (GameObject* p = backRef.get()) p->setActive(false);
      });
  localised(button(world, ratePanel, "Rate", "ui/button_gold", kPanelLeftButtonAt, kPanelButtonSize, "RATE"),
            "match.rate.yes")
      .addListener(actions.rate);
  localised(button(world, ratePanel, "Later", "ui/button_secondary", kPanelRightButtonAt, kPanelButtonSize,
                   "LATER"),
            "match.rate.later")
      .addListener([backRef, rateRef] {
        if (GameObject* p = rateRef.get()) p->setActive(false);
        if (GameObject* p = backRef.get()) p->setActive(true);
      });
  out.backPanel = backRef;
  out.ratePanel = rateRef;
}

// Hidden fixed-roll buttons 1..6 in a row, revealed (offline) by holding the speed caption.
void buildFixedRollButtons(engine::World& world, GameObject& canvas, const BoardCanvasActions& actions) {
  auto& fixed = uiObject(world, "FixedRoll", canvas, kFixedRollRowAt, kFixedRollRowSize);
  for (int n = 1; n <= 6; ++n) {
    engine::Vec2 at = {kFixedRollFirstX + kFixedRollSpacing * static_cast<float>(n - 1), 0};
    auto& b =
        button(world, fixed, std::to_string(n), "ui/button_round", at, kRoundButtonSize, std::to_string(n));
    Ref<GameObject> self(b.gameObject());
    b.addListener([fix = actions.fixRoll, self] {
      if (GameObject* o = self.get()) fix(*o);
    });
  }
  fixed.setActive(false);
  if (!actions.longPressRevealsFixedRolls) return;
  // the reveal goes with its area once it has worked, as the menu's does
  auto& hold = uiObject(world, "FixedRollReveal", canvas, {0, kSpeedSliderAt.y + kSliderCaptionY},
                        kFixedRollRevealSize);
  image(hold, "").color = {1, 1, 1, 0};
  hold.addComponent<LongPressReveal>().hiddenControls.emplace_back(fixed);
}

// The result panel, over everything: places, the way home, celebrations and an advert.
Ref<GameObject> buildResultPanel(engine::World& world, Ref<TurnController> manager) {
  auto& win = world.createObject("WinPanel");
  auto& winCanvas = win.addComponent<engine::Canvas>();
  winCanvas.sortingOrder = kResultCanvasOrder;
  auto& result = win.addComponent<ResultPanel>();
  result.canvas = Ref<engine::Canvas>(winCanvas);
  auto& background = uiObject(world, "Background", win, {}, kReferenceScreen);
  image(background, "ui/background_match");
  background.setActive(false);
  result.background = Ref<GameObject>(background);
  for (int i = 0; i < 4; ++i)
    result.placeTexts[i] = Ref<engine::Text>(text(world, win, "Rank " + std::to_string(i + 1), "",
                                                  i == 0 ? kWinnerFontSize : kPlaceFontSize,
                                                  {0, kFirstPlaceY - kPlaceSpacing * static_cast<float>(i)}));
  localised(button(world, win, "Home", "ui/button_primary", kHomeButtonAt, kHomeButtonSize, "HOME"),
            "match.home")
      .addListener([manager] {
        if (TurnController* g = manager.get()) g->leaveMatch();
      });
  auto& zone = uiObject(world, "winZon", win, kConfettiZoneAt, kConfettiZoneSize);
  zone.addComponent<WinParticles>();
  for (int i = 1; i <= 6; ++i) {
    engine::Vec2 at = {kConfettiFirstX + kConfettiSpacing * static_cast<float>(i - 1), 0};
    auto& c = uiObject(world, "Confetti " + std::to_string(i), zone, at, kConfettiSize);
    image(c, "effects/confetti" + std::to_string(i), false);
    c.addComponent<engine::Animator>().addState("Fall", confettiFall(i, at));
    c.setActive(false);
  }
  for (int i = 1; i <= 2; ++i) {
    auto& fx = uiObject(world, "Effect " + std::to_string(i), win, {}, kCelebrationSize);
    fx.addComponent<WinParticles>();
    fx.addComponent<engine::ParticleEffect>().loop = true;
  }
  auto& ad = uiObject(world, "GameAdPanel", win, kAdvertAt, kAdvertSize);
  image(ad, "ui/panel_small");
  localised(text(world, ad, "Title", "More games from our studio", kAdvertFontSize), "match.more").color =
      kInkOnCream;
  ad.setActive(false);
  result.advertPanel = Ref<GameObject>(ad);
  win.setActive(false);
  return Ref<GameObject>(win);
}

}  // namespace

namespace ui {

GameObject& uiObject(engine::World& world, const std::string& name, GameObject& parent, engine::Vec2 at,
                     engine::Vec2 size) {
  auto& obj = world.createObject(name, &parent);
  obj.transform().setLocalPosition({at.x, at.y, 0});
  obj.transform().setSize(size);
  return obj;
}

engine::Image& image(GameObject& obj, std::string sprite, bool catches) {
  auto& img = obj.addComponent<engine::Image>();
  img.sprite = std::move(sprite);
  img.raycastTarget = catches;
  return img;
}

engine::Text& text(engine::World& world, GameObject& parent, const std::string& name, std::string words,
                   float size, engine::Vec2 at, engine::Vec2 box) {
  auto& obj = uiObject(world, name, parent, at, box);
  auto& t = obj.addComponent<engine::Text>();
  t.text = std::move(words);
  t.fontSize = size;
  return t;
}

engine::Button& button(engine::World& world, GameObject& parent, const std::string& name,
                       const std::string& sprite, engine::Vec2 at, engine::Vec2 size,
                       const std::string& label) {
  auto& obj = uiObject(world, name, parent, at, size);
  image(obj, sprite);
  auto& b = obj.addComponent<engine::Button>();
  if (!label.empty()) text(world, obj, "Label", label, kButtonFontSize, {}, size);
  return b;
}

engine::Text& localised(engine::Text& label, std::string key) {
  label.gameObject().addComponent<LocalizedText>().key = std::move(key);
  return label;
}

engine::Button& localised(engine::Button& b, std::string key) {
  if (GameObject* label = b.gameObject().findChild("Label"))
    if (auto* t = label->getComponent<engine::Text>()) localised(*t, std::move(key));
  return b;
}

}  // namespace ui

GameObject& buildBoardCanvas(engine::World& world, const BoardCanvasActions& actions, MatchPanels& out) {
  auto& canvasObj = world.createObject("Canvas");
  canvasObj.addComponent<engine::Canvas>().sortingOrder = kBoardCanvasOrder;
  buildNotice(world, canvasObj);
  buildLeavePanels(world, canvasObj, actions, out);
  buildFixedRollButtons(world, canvasObj, actions);
  if (actions.speedChanged) out.speed = buildSpeedSlider(world, canvasObj, actions.speedChanged);
  return canvasObj;
}

MatchPanels buildMatchPanels(engine::World& world, TurnController& gm, MatchSetup& setup) {
  MatchPanels out;
  Ref<TurnController> manager(gm);
  Ref<MatchSetup> setupRef(setup);

  BoardCanvasActions actions;
  actions.leave = [manager] {
    if (TurnController* g = manager.get()) g->leaveMatch();
  };
  actions.rate = [setupRef] {
    if (MatchSetup* s = setupRef.get()) s->openStorePage();
  };
  actions.fixRoll = [setupRef](GameObject& button) {
    if (MatchSetup* s = setupRef.get()) s->fixRoll(button);
  };
  actions.speedChanged = [manager](float) {
    if (TurnController* g = manager.get()) g->changeSpeed();
  };
  actions.longPressRevealsFixedRolls = true;
  buildBoardCanvas(world, actions, out);
  out.resultPanel = buildResultPanel(world, manager);

  auto& enabler = world.createObject("WinPanelEnable");
  enabler.addComponent<ResultPanelOnStart>().resultPanel = out.resultPanel;
  return out;
}

}  // namespace game
