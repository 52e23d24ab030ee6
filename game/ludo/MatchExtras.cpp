/*
 * Dresses the match scene around the play itself: the opponent banner, the result panel with its
 * moving effects, the fading trail marks and the speed slider's knob. The behaviours don't call
 * one another; they read the shared MatchConfig, MatchProgress and TurnController state when they
 * start, are enabled or update. The banner depends on the computer's colour being chosen before
 * refresh runs.
 */
#include "game/ludo/MatchExtras.h"
#include "game/core/CallNames.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/SharedState.h"
#include "game/ludo/Seats.h"
#include "game/ludo/TurnController.h"
#include "game/shell/SoundPlayer.h"

namespace game {

using namespace ludo;

namespace {
// A sprite named after a colour: its file name, "tokens/pawn/blue" for "Blue".
bool namedLike(const std::string& sprite, const std::string& colour) {
  // Without a slash find_last_of returns npos, and adding 1 wraps to 0, so the whole name is
  // compared.
  std::string file = sprite.substr(sprite.find_last_of('/') + 1);
  // The sizes must match first, since std::equal below reads as many characters from colour as
  // file has.
  if (file.size() != colour.size()) return false;
  return std::equal(file.begin(), file.end(), colour.begin(), [](char x, char y) {
    // The cast is needed because tolower is undefined for negative char values.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}
}  // namespace

void OpponentBanner::refresh() {
  if (MatchConfig::mode != GameMode::Bot) {
    gameObject().setActive(false);  // a stake match presents its opponent elsewhere
    return;
  }
  const std::string main(colourName(MatchConfig::mainColour));
  const std::string bot(colourName(MatchProgress::computerColour));
  for (const std::string& sprite : tokenPictures) {
    if (namedLike(sprite, main))
      if (auto* p = playerToken.get()) p->sprite = sprite;
    if (namedLike(sprite, bot))
      if (auto* b = computerToken.get()) b->sprite = sprite;
  }
}

void ResultPanel::onEnable() {
  if (auto* bg = background.get()) bg->setActive(true);
  if (auto* c = canvas.get()) c->sortingOrder = 100;
  if (SoundPlayer* sm = SoundPlayer::find(world())) sm->playHome();
  if (auto* c = centre.get()) c->setActive(false);
  if (tokens[0])
    for (auto& t : tokens)
      if (auto* g = t.get()) g->setActive(false);

  TurnController* gm = TurnController::instance.get();
  // places() is in finishing order, so its front is the winner; with no place given yet the title
  // keeps its text.
  if (gm && !gm->places().empty()) {
    // a computer match's "wins" or "loss" was counted with its coins when it was decided
    const std::string winner = colourOfSeat(gm->places().front());
    if (auto* title = placeTexts[0].get()) title->text = "PLAYER " + upper(winner) + " WINS";
  }
  for (auto& d : dice)
    if (auto* g = d.get()) g->setActive(false);
  if (auto* ad = advertPanel.get()) ad->setActive(true);
  // the menu's full-screen advert follows a result, never a match left before it
  if (MatchConfig::mode != GameMode::Online) Session::advertDue = true;
}

void WinParticles::onEnable() {
  // The object with this name stays put and only shows its children; others jump to a new spot
  // every second, first after one second.
  if (gameObject().name() == "winZon") {
    for (auto& child : gameObject().children()) child->setActive(true);
    return;
  }
  invokeRepeating(calls::moveEffect, 1.0, 1.0);
}

void WinParticles::moveEffect() {
  engine::Camera* cam = world().mainCamera();
  if (!cam) return;
  engine::Vec2 screen = world().screenSize();
  engine::Vec3 bottomRight = cam->screenToWorld({screen.x, screen.y}, screen);
  engine::Vec3 topLeft = cam->screenToWorld({0, 0}, screen);
  auto& rnd = world().random();
  transform().setPosition({rnd.range(0.0f, bottomRight.x), rnd.range(0.0f, topLeft.y), 0});
}

void ResultPanelOnStart::start() {
  if (!MatchProgress::showResultOnStart) return;
  if (auto* p = resultPanel.get()) p->setActive(true);
  // Cleared once used, so a later start doesn't open the panel again.
  MatchProgress::showResultOnStart = false;
}

void TrailMark::start() { m_born = world().time(); }

void TrailMark::update() {
  // Opacity falls in a straight line: with a lifetime of 0.6, an age of 0.15 gives 0.75. The lower
  // limit of 0 covers a frame that lands past the end, just before the mark is destroyed.
  double age = world().time() - m_born;
  if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>())
    sr->color.a = static_cast<float>(std::max(0.0, 1.0 - age / lifetime));
  if (age >= lifetime) world().destroy(gameObject());
}

void SliderHandle::update() {
  auto* slider = gameObject().getComponent<engine::Scrollbar>();
  engine::GameObject* knob = handle.get();
  if (!slider || !knob) return;
  // from the bar's left end at 0 to its right end at 1, the knob inside the bar
  const float travel = gameObject().transform().size().x - knob->transform().size().x;
  engine::Vec3 at = knob->transform().localPosition();
  // With a bar 200 wide and a knob of 40, travel is 160: value 0 gives -80, 0.5 gives 0 and 1
  // gives 80.
  at.x = (slider->value() - 0.5f) * travel;
  knob->transform().setLocalPosition(at);
}

}  // namespace game
