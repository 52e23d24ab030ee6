#include "game/ludo/MatchSetup.h"

#include <cctype>
#include "game/core/CallNames.h"
#include "game/core/DataNames.h"

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Renderers.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/ludo/Dice.h"
#include "game/ludo/MatchExtras.h"
#include "game/ludo/Seats.h"
#include "game/ludo/Token.h"
#include "game/ludo/TurnController.h"

namespace game {

using namespace ludo;

void MatchSetup::start() {
  // a stake is held from the start of the match, in one write with the match count: a kill at
  // any moment then leaves the coins as a lost match would, and a won match pays it back twice
  PlayerPrefs::transaction([] {
    PlayerPrefs::setInt(keys::played, PlayerPrefs::getInt(keys::played) + 1);
    if (isComputerMatch())
      PlayerPrefs::setInt(keys::coins, PlayerPrefs::getInt(keys::coins) - MatchConfig::stake);
  });
  instance = engine::Ref<MatchSetup>(this);
  Session::startScreensPassed = true;
  startRoutine(setup());
}

namespace {
void show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->setActive(on);
}
}  // namespace

namespace {
std::string lowerCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void MatchSetup::update() {
  if (!world().backKeyDown() || MatchConfig::mode == GameMode::Online) return;
  engine::GameObject* rate = ratePanel.get();
  engine::GameObject* leave = backPanel.get();
  TurnController* gm = TurnController::instance.get();
  if (engine::GameObject* result = gm ? gm->resultPanel.get() : nullptr;
      result && result->activeInHierarchy()) {
    gm->leaveMatch();
  } else if (rate && rate->activeSelf()) {
    rate->setActive(false);
  } else if (leave && leave->activeSelf()) {
    leave->setActive(false);
  } else if (engine::GameObject* open = PlayerPrefs::getInt(keys::rating) == 1 ? leave : rate) {
    open->setActive(true);  // as the back button: the rating invitation until the player has rated
  }
}

engine::Routine MatchSetup::setup() {
  MatchProgress::mainPlayerWon = false;
  // the controller may start after us: its start-up must have run first
  while (!TurnController::instance) co_await engine::WaitForSeconds{0.1};
  TurnController& gm = *TurnController::instance;

  MatchProgress::stepsLeft = 0;
  for (auto& back : diceBacks) show(back, false);

  // a main colour whose group is not seated (three seats never seat Yellow) would hold a
  // turn nobody can play: the player takes the first seated colour instead
  if (MatchConfig::mode != GameMode::Online && !seatInPlay(mainSeat()) && firstSeatInPlay() != 0) {
    world().log("The main colour " + std::string(colourName(MatchConfig::mainColour)) +
                " has no seat in this match; the player plays " + colourOfSeat(firstSeatInPlay()));
    MatchConfig::mainColour = colourOfSeatNumber(firstSeatInPlay());
  }
  const std::string main(colourName(MatchConfig::mainColour));
  auto groups = [&](bool blue, bool yellow, bool green, bool red) {
    show(tokenGroups[0], blue);
    show(tokenGroups[1], yellow);
    show(tokenGroups[2], green);
    show(tokenGroups[3], red);
  };
  switch (MatchConfig::seatCount) {
    case 2:
      if (main == "Blue" || main == "Green")
        groups(true, false, true, false);
      else if (main == "Yellow" || main == "Red")
        groups(false, true, false, true);
      else
        break;
      show(diceBacks[1], true);
      show(diceBacks[3], true);
      break;
    case 3:
      groups(true, false, true, true);
      for (int i = 0; i < 3; ++i) show(diceBacks[i], true);
      break;
    case 4:
      groups(true, true, true, true);
      for (auto& back : diceBacks) show(back, true);
      break;
    default: break;
  }

  if (MatchConfig::mode != GameMode::Online) {
    const int m = seatOfColour(main);
    if (m != 0) {
      // the main colour always lands bottom-left: Blue 90, Yellow none, Green 270, Red 180
      const float angle = m == 1 ? 90.0f : m == 3 ? 270.0f : m == 4 ? 180.0f : 0.0f;
      if (engine::GameObject* cam = mainCamera.get()) cam->transform().setLocalRotation(angle);
      if (angle != 0) turnView(angle);
      if (engine::GameObject* mine = tokenGroups[m - 1].get())
        for (size_t i = 0; i < 4 && i < mine->childCount(); ++i) gm.mainTokens[i] = Obj(mine->child(i));
      // seat s sits at screen position (s - m + 1) mod 4; the main seat always at 1
      std::array<engine::GameObject*, 4> dice{};
      for (int s = 1; s <= 4; ++s) dice[s - 1] = playerDice[((s - m + 1) % 4 + 4) % 4].get();
      gm.setDice(dice[0], dice[1], dice[2], dice[3]);
      MatchProgress::seat = m;
      // plates and pictures only where a seat plays: the table's fixed plates stood where no
      // dice was in a three-seat match
      for (int s = 1; s <= 4; ++s) {
        engine::GameObject* plate = diceBacks[((s - m + 1) % 4 + 4) % 4].get();
        show(Obj(plate), seatInPlay(s));
        show(avatars[s - 1], seatInPlay(s));
        // a plate in its seat's colour, not a blank grey box while the dice waits its turn
        if (auto* sr = plate ? plate->getComponent<engine::SpriteRenderer>() : nullptr)
          sr->sprite = "dice/back/" + lowerCase(colourOfSeat(s));
      }
    }
    for (auto& group : tokenGroups)
      if (engine::GameObject* g = group.get())
        for (auto& token : g->children())
          if (engine::GameObject* mark = token->child(1)) mark->setActive(false);
    // a board skin outside 1..3 falls back to the first board rather than none
    int board = PlayerPrefs::getInt(keys::boardSkin);
    if (board < 1 || board > static_cast<int>(boards.size())) board = 1;
    show(boards[board - 1], true);
    fillTokensInPlay(isComputerMatch());
    gm.beginMatch();
  } else {
    invoke(calls::onlineStart, 60.0);
  }
  m_done = true;
  // the banner may have started before the computer's colour was chosen
  for (OpponentBanner* banner : world().findObjectsOfType<OpponentBanner>(true)) banner->refresh();
}

void MatchSetup::turnView(float degrees) {
  // tokens, pictures and badges turn with the view so they stay upright on screen
  for (auto& group : tokenGroups)
    if (engine::GameObject* g = group.get())
      for (auto& token : g->children()) token->transform().setLocalRotation(degrees);
  for (auto& pic : avatars)
    if (engine::GameObject* p = pic.get()) p->transform().setLocalRotation(degrees);
  for (auto& badge : placeBadges)
    if (engine::SpriteRenderer* b = badge.get()) b->gameObject().transform().setLocalRotation(degrees);
}

void MatchSetup::fillTokensInPlay(bool writeBotColour) {
  TurnController* gm = TurnController::instance.get();
  if (!gm) {
    engine::warnOnce("MatchSetup: the scene has no turn controller; no tokens are in play");
    return;
  }
  const std::string main(colourName(MatchConfig::mainColour));
  for (int s = 1; s <= 4; ++s) {
    const std::string colour = colourOfSeat(s);
    engine::GameObject* group = world().find(colour);
    if (!group || group->childCount() == 0) continue;
    // the match knows a token as its seat's i-th
    for (size_t i = 0; i < 4 && i < group->childCount(); ++i) {
      engine::GameObject* token = group->child(i);
      gm->seatTokens[s - 1][i] = Obj(token);
      if (auto* c = token->getComponent<Token>()) {
        c->seat = s;
        c->index = static_cast<int>(i);
      }
    }
    if (writeBotColour && colour != main) MatchProgress::computerColour = parseColour(colour);
  }
}

void MatchSetup::onlineStart() { fillTokensInPlay(false); }

void MatchSetup::fixRoll(engine::GameObject& button) {
  const std::string& name = button.name();
  char* end = nullptr;
  long n = std::strtol(name.c_str(), &end, 10);
  if (end == name.c_str() || *end != '\0') return;  // not a number: no fixed roll
  engine::GameObject* dice = world().find(objects::activeDice);
  if (auto* d = dice ? dice->getComponent<Dice>() : nullptr) {
    d->lowestRoll = static_cast<int>(n);
    d->rollLimit = static_cast<int>(n);
  }
}

void MatchSetup::openStorePage() {
  if (auto* platform = world().service<engine::platform::PlatformServices>()) platform->openLink(kStorePage);
  PlayerPrefs::setInt(keys::rating, 1);
  show(ratePanel, false);
  show(backPanel, true);
}

void MatchSetup::exposeFields(engine::FieldSink& s) const {
  s.field("setupDone", engine::FieldValue(m_done));
}

void CameraFit::start() {
  auto* cam = gameObject().getComponent<engine::Camera>();
  engine::Vec2 screen = world().screenSize();
  if (!cam || screen.x <= 0 || screen.y <= 0) return;
  // the board's width fills the screen's width whatever its shape
  cam->orthographicSize = 2.8500695f / (screen.x / screen.y);
}

}  // namespace game
