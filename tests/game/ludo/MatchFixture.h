#pragma once
// Drives the real match scene headlessly: a world with an in-memory store and
// a recording platform, the shared state set as the menu would, frames of
// 1/60 s, taps through the screen, rolls fixed through the scene's own
// fixed-roll buttons, and boards laid out by giving the match a state.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Audio.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/ludo/Dice.h"
#include "game/ludo/MatchSetup.h"
#include "game/ludo/Seats.h"
#include "game/ludo/Token.h"
#include "game/ludo/TurnController.h"
#include "game/scenes/BoardGeometry.h"
#include "game/scenes/Scenes.h"
#include "game/shell/BoardNotice.h"
#include "ludo/rules/Match.hpp"
#include "tests/support/GameWorld.h"
#include "tests/support/OfflineMatch.h"

namespace test {

namespace board = game::board;

using testsupport::kFrame;

struct Match {
  std::string mode = "Local";
  int seats = 2;
  std::string colour = "Blue";
  bool advanced = false;
  int price = 100;
};

class MatchFixture : public ::testing::Test {
 protected:
  engine::RecordingAudioBackend audio;
  engine::prefs::MemoryPrefStore store;
  std::unique_ptr<engine::platform::HeadlessPlatform> platform;
  std::unique_ptr<engine::World> world;

  void SetUp() override {
    world.reset();  // a table of cases starts each case afresh
    for (const auto& key : store.keys()) store.deleteKey(key);
    // what the first start of the menu stores
    for (auto key : {game::keys::sound, game::keys::music, game::keys::boardSkin, game::keys::diceSkin,
                     game::keys::tokenSkin})
      store.setInt(key, 1);
    platform = std::make_unique<engine::platform::HeadlessPlatform>(std::filesystem::temp_directory_path() /
                                                                    "ludo-match-test");
    world = std::make_unique<engine::World>();
    testsupport::setUpGameWorld(*world, store, &audio, platform.get());
    world->registerScene(game::kMenuScene, "Menu", [](engine::World&) {});
    world->registerScene(game::kMatchScene, "Multiplayer 1", game::buildMatchScene);
  }
  void TearDown() override {
    world.reset();
    testsupport::tearDownGameWorld();
  }

  // The menu's hand-over, then the match scene loaded and set up.
  void load(const Match& m) {
    game::MatchConfig::mode = game::parseGameMode(m.mode);
    game::MatchConfig::seatCount = m.seats;
    game::MatchConfig::mainColour = game::parseColour(m.colour);
    game::MatchConfig::smartComputer = m.advanced;
    game::MatchConfig::stake = m.price;
    game::MatchProgress::seat = 0;
    world->loadScene(game::kMatchScene);
    world->processPendingSceneLoad();
  }
  void start(const Match& m) {
    load(m);
    run(0.45);  // past the tokens' second look at their yard spots
    ASSERT_TRUE(setup().setupDone());
  }

  void run(double seconds) {
    int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) world->step(kFrame);
  }
  // Steps until the condition holds; false when it did not within the time.
  bool runUntil(const std::function<bool()>& done, double seconds = 30) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      world->step(kFrame);
    }
    return done();
  }

  game::TurnController& gm() { return *game::TurnController::instance; }
  game::MatchSetup& setup() { return *game::MatchSetup::instance; }
  engine::GameObject& group(const std::string& colour) { return *world->findByPath(colour); }
  engine::GameObject& token(const std::string& colour, int i) { return *group(colour).child(i); }
  game::Token& coin(const std::string& colour, int i) {
    return *token(colour, i).getComponent<game::Token>();
  }
  engine::GameObject& diceObject(int seat) { return *gm().playerDice[seat - 1]; }
  game::Dice& dice(int seat) { return *diceObject(seat).getComponent<game::Dice>(); }
  game::DiceBody& body(int seat) { return *gm().diceBodyOf(seat); }
  std::string notice() {
    return game::BoardNotice::instance ? game::BoardNotice::instance->currentText() : std::string();
  }
  int player() const { return game::MatchProgress::seat; }

  const ludo::rules::Match& model() { return *gm().match(); }
  // The match carries on from its own state changed by `change`; the board follows.
  void edit(const std::function<void(ludo::rules::MatchState&)>& change) {
    ludo::rules::MatchState state = model().state();
    change(state);
    gm().restore(std::move(state));
  }
  static ludo::rules::SeatState& seatIn(ludo::rules::MatchState& state, int seat) {
    for (auto& s : state.seats)
      if (s.seat == seat) return s;
    ADD_FAILURE() << "seat " << seat << " is not in the match";
    return state.seats.front();
  }
  static ludo::rules::TokenState& tokenIn(ludo::rules::MatchState& state, const std::string& colour, int i) {
    return seatIn(state, game::ludo::seatOfColour(colour)).tokens[static_cast<size_t>(i)];
  }

  // No seat gets the forced six of its third roll (for tests about other things).
  void noForcedSix() {
    edit([](ludo::rules::MatchState& state) {
      for (auto& s : state.seats) s.sixes.earlySix = true;
    });
  }
  // `seat` holds the turn and its dice waits for a roll.
  void giveTurn(int seat) {
    edit([&](ludo::rules::MatchState& state) {
      state.turn = seat;
      state.phase = ludo::rules::Phase::Roll;
      state.candidates.clear();
    });
  }
  int rollsMade(int seat) { return gm().rollsMade(seat); }
  // Whether something walks: a move, a token out of its yard or one sent back.
  bool walking() {
    if (gm().isInvoking("movef")) return true;
    for (auto* t : world->findObjectsOfType<game::Token>())
      if (t->isInvoking("movef") || t->isInvoking("GobackAnim")) return true;
    return false;
  }
  // What the board shows that the match does not say ("" when they agree): every token out
  // of its yard on the match's square, every other on its yard spot.
  std::string boardAgainstMatch() {
    std::string wrong;
    for (int seat : model().seats())
      for (int i = 0; i < 4; ++i) {
        const ludo::rules::TokenState& m = model().token(seat, i);
        game::Token& c = coin(game::ludo::colourOfSeat(seat), i);
        const engine::Vec3 at = c.gameObject().transform().position();
        const bool placed =
            m.outOfYard ? c.outOfYard && c.square == m.square && c.homeStepsLeft == m.stepsToCentre &&
                              (at - board::squarePosition(m.square)).xy().length() < board::kCell / 2
                        : !c.outOfYard && c.gameObject().transform().localPosition().xy() == c.yardSpot.xy();
        if (!placed)
          wrong += game::ludo::colourOfSeat(seat) + " " + std::to_string(i) + " shown on " +
                   std::to_string(c.outOfYard ? c.square : 0) + ", the match has " +
                   std::to_string(m.square) + "; ";
      }
    return wrong;
  }

  void tap(const engine::GameObject& obj) {
    auto at = world->screenPointOf(obj);
    ASSERT_TRUE(at.has_value());
    world->pointerDown(*at);
    world->pointerUp(*at);
    world->step(kFrame);
  }
  void click(const std::string& path) {
    engine::GameObject* obj = world->findByPath(path);
    ASSERT_NE(obj, nullptr) << path;
    obj->getComponent<engine::Button>()->click();
  }
  // The scene's hidden fixed-roll button: the active dice gives n from now on.
  void fixRoll(int n) { click("Canvas/FixedRoll/" + std::to_string(n)); }

  bool diceWaiting(int seat) {
    return gm().playerDice[seat - 1] && diceObject(seat).activeInHierarchy() && body(seat).acceptsTap;
  }
  // The current seat rolls n: a person taps the dice, the computer rolls it itself.
  void roll(int n) {
    const int seat = player();
    ASSERT_TRUE(runUntil(
        [&] { return diceWaiting(seat) || (gm().isComputerSeat(seat) && gm().isInvoking("TapBot")); }, 5))
        << "seat " << seat << "'s dice never got ready";
    fixRoll(n);
    const int rolls = rollsMade(seat);
    if (!gm().isComputerSeat(seat)) tap(*diceObject(seat).child(0));
    ASSERT_TRUE(runUntil([&] { return rollsMade(seat) > rolls; }, 2)) << "seat " << seat << " did not roll";
    run(0.85);  // the roll is handed on 0.8 s later
  }
  // Waits until nothing walks and no turn change is pending.
  void settle(double seconds = 10) {
    runUntil(
        [&] {
          return game::MatchProgress::stepsLeft == 0 && !gm().isInvoking("movef") &&
                 !gm().isInvoking("PlayerChange") && !gm().isInvoking("AutoMave");
        },
        seconds);
  }

  // Puts a token on a square as if it had walked there.
  void place(const std::string& colour, int i, int square) {
    const int home = homeColumnStart(colour);
    const int steps = square >= home && square <= home + 5 ? 5 - (square - home) : 6;
    edit([&](ludo::rules::MatchState& state) { tokenIn(state, colour, i) = {square, steps, true}; });
  }
  // Counts a token as finished and leaves it on its centre.
  void finished(const std::string& colour, int i) {
    const int centre = homeColumnStart(colour) + 5;
    edit([&](ludo::rules::MatchState& state) {
      tokenIn(state, colour, i) = {centre, ludo::rules::kFinished, true};
    });
  }
  // The colour's last token walks into its centre on its seat's turn, the other three home already.
  void finishColour(const std::string& colour) {
    settle();
    ASSERT_TRUE(testsupport::finishSeat(*world, game::ludo::seatOfColour(colour)))
        << colour << " never finished";
    run(0.1);
  }
  static int homeColumnStart(const std::string& colour) {
    if (colour == "Yellow") return 53;
    if (colour == "Green") return 59;
    if (colour == "Red") return 65;
    return 71;
  }
};

}  // namespace test
