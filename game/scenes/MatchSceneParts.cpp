#include "game/scenes/MatchSceneParts.h"

#include <cctype>
#include <cstdio>

#include "engine/core/Animator.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/ludo/MatchExtras.h"
#include "game/ludo/MatchSetup.h"
#include "game/ludo/TurnController.h"
#include "game/shell/BoardNotice.h"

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

GameObject& uiObject(engine::World& world, const std::string& name, GameObject& parent, engine::Vec2 at,
                     engine::Vec2 size) {
  auto& obj = world.createObject(name, &parent);
  obj.transform().setLocalPosition({at.x, at.y, 0});
  obj.transform().setSize(size);
  return obj;
}

engine::Image& image(GameObject& obj, std::string sprite, bool catches = true) {
  auto& img = obj.addComponent<engine::Image>();
  img.sprite = std::move(sprite);
  img.raycastTarget = catches;
  return img;
}

engine::Text& text(engine::World& world, GameObject& parent, const std::string& name, std::string words,
                   float size, engine::Vec2 at = {}, engine::Vec2 box = {800, 120}) {
  auto& obj = uiObject(world, name, parent, at, box);
  auto& t = obj.addComponent<engine::Text>();
  t.text = std::move(words);
  t.fontSize = size;
  return t;
}

engine::Button& button(engine::World& world, GameObject& parent, const std::string& name,
                       const std::string& sprite, engine::Vec2 at, engine::Vec2 size,
                       const std::string& label = {}) {
  auto& obj = uiObject(world, name, parent, at, size);
  image(obj, sprite);
  auto& b = obj.addComponent<engine::Button>();
  if (!label.empty()) text(world, obj, "Label", label, 48, {}, size);
  return b;
}

// The notice box pops in, holds, fades and hides itself.
engine::AnimationClip noticeClip() {
  engine::AnimationClip clip;
  clip.length = 1.4f;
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
  auto& notice = uiObject(world, "PopUp", canvas, {0, 420}, {700, 180});
  notice.addComponent<BoardNotice>();
  auto& box = uiObject(world, "Box", notice, {}, {700, 180});
  image(box, "ui/notice", false);  // a notice never swallows a tap on the board
  box.addComponent<engine::Animator>().addState("Show", noticeClip());
  text(world, box, "Label", "", 80, {}, {700, 180}).bold = true;
  box.setActive(false);
}

GameObject& panel(engine::World& world, GameObject& canvas, const std::string& name,
                  const std::string& title) {
  auto& p = uiObject(world, name, canvas, {}, {900, 700});
  image(p, "ui/panel");
  text(world, p, "Title", title, 64, {0, 200});
  p.setActive(false);
  return p;
}

}  // namespace

MatchPanels buildMatchPanels(engine::World& world, TurnController& gm, MatchSetup& setup) {
  MatchPanels out;
  Ref<TurnController> manager(gm);
  Ref<MatchSetup> setupRef(setup);

  auto& canvasObj = world.createObject("Canvas");
  canvasObj.addComponent<engine::Canvas>().sortingOrder = 1;

  buildNotice(world, canvasObj);

  // walking speed
  auto& sliderObj = uiObject(world, "SpeedSlider", canvasObj, {0, -900}, {420, 60});
  image(sliderObj, "ui/slider_track");
  auto& slider = sliderObj.addComponent<engine::Scrollbar>();
  slider.setValueWithoutNotify(0.5f);
  slider.onValueChanged.push_back([manager](float) {
    if (TurnController* g = manager.get()) g->changeSpeed();
  });
  out.speed = Ref<engine::Scrollbar>(slider);

  // leaving: the rating invitation first until the player has rated, then the leave panel
  auto& backPanel = panel(world, canvasObj, "BackPanel", "Leave the match?");
  auto& ratePanel = panel(world, canvasObj, "RatePanel", "Enjoying the game? Rate us!");
  Ref<GameObject> backRef(backPanel), rateRef(ratePanel);
  button(world, canvasObj, "BackButton", "ui/back", {-450, 860}, {120, 120}).addListener([backRef, rateRef] {
    GameObject* target = PlayerPrefs::getInt(keys::rating) == 1 ? backRef.get() : rateRef.get();
    if (target) target->setActive(true);
  });
  button(world, backPanel, "Yes", "ui/button_danger", {-200, -150}, {320, 130}, "Leave")
      .addListener([manager] {
        if (TurnController* g = manager.get()) g->leaveMatch();
      });
  button(world, backPanel, "No", "ui/button_secondary", {200, -150}, {320, 130}, "Stay")
      .addListener([backRef] {
        if (GameObject* p = backRef.get()) p->setActive(false);
      });
  button(world, ratePanel, "Rate", "ui/button_gold", {-200, -150}, {320, 130}, "Rate")
      .addListener([setupRef] {
        if (MatchSetup* s = setupRef.get()) s->openStorePage();
      });
  button(world, ratePanel, "Later", "ui/button_secondary", {200, -150}, {320, 130}, "Later")
      .addListener([backRef, rateRef] {
        if (GameObject* p = rateRef.get()) p->setActive(false);
        if (GameObject* p = backRef.get()) p->setActive(true);
      });
  out.backPanel = backRef;
  out.ratePanel = rateRef;

  // hidden fixed-roll buttons, revealed by the long press
  auto& fixed = uiObject(world, "FixedRoll", canvasObj, {0, -760}, {900, 140});
  for (int n = 1; n <= 6; ++n) {
    auto& b = button(world, fixed, std::to_string(n), "ui/button_round", {-375.0f + 150.0f * (n - 1), 0},
                     {120, 120}, std::to_string(n));
    Ref<GameObject> self(b.gameObject());
    b.addListener([setupRef, self] {
      if (MatchSetup* s = setupRef.get())
        if (GameObject* o = self.get()) s->fixRoll(*o);
    });
  }
  fixed.setActive(false);

  // the result panel, over everything
  auto& win = world.createObject("WinPanel");
  auto& winCanvas = win.addComponent<engine::Canvas>();
  winCanvas.sortingOrder = 10;
  auto& result = win.addComponent<ResultPanel>();
  result.canvas = Ref<engine::Canvas>(winCanvas);
  auto& background = uiObject(world, "Background", win, {}, {1080, 1920});
  image(background, "ui/background_match");
  background.setActive(false);
  result.background = Ref<GameObject>(background);
  for (int i = 0; i < 4; ++i)
    result.placeTexts[i] = Ref<engine::Text>(
        text(world, win, "Rank " + std::to_string(i + 1), "", i == 0 ? 80 : 50, {0, 400.0f - 120 * i}));
  button(world, win, "Home", "ui/button_primary", {0, -500}, {420, 140}, "Home").addListener([manager] {
    if (TurnController* g = manager.get()) g->leaveMatch();
  });
  auto& zone = uiObject(world, "winZon", win, {0, 600}, {1080, 400});
  zone.addComponent<WinParticles>();
  for (int i = 1; i <= 6; ++i) {
    auto& c =
        uiObject(world, "Confetti " + std::to_string(i), zone, {-450.0f + 180 * (i - 1), 0}, {120, 120});
    image(c, "effects/confetti" + std::to_string(i), false);
    c.setActive(false);
  }
  for (int i = 1; i <= 2; ++i) {
    auto& fx = uiObject(world, "Effect " + std::to_string(i), win, {}, {200, 200});
    fx.addComponent<WinParticles>();
    fx.addComponent<engine::ParticleEffect>().loop = true;
  }
  auto& ad = uiObject(world, "GameAdPanel", win, {0, -780}, {900, 200});
  image(ad, "ui/panel_small");
  text(world, ad, "Title", "More games from our studio", 44);
  ad.setActive(false);
  result.advertPanel = Ref<GameObject>(ad);
  win.setActive(false);
  out.resultPanel = Ref<GameObject>(win);

  auto& enabler = world.createObject("WinPanelEnable");
  enabler.addComponent<ResultPanelOnStart>().resultPanel = out.resultPanel;
  return out;
}

}  // namespace game
