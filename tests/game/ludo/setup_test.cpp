// The board's geometry against the art, and the match set-up.
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Animator.h"
#include "game/ludo/MatchExtras.h"
#include "game/ludo/SafeSquare.h"
#include "tests/game/ludo/MatchFixture.h"

namespace test {
namespace {

using game::Colour;
using game::GameMode;
using game::MatchConfig;
using game::MatchProgress;

// The board code and the drawn art hold the same positions separately, and this test ties them
// together. The geometry file counts in cells, so its numbers are multiplied by the cell size
// before they are compared. Moving a square in one place only makes tokens stand beside their
// squares, and fails here.
TEST(LudoBoard, SquaresAndYardSpotsMatchTheArtsGeometry) {
  std::ifstream in(std::string(LUDO_SOURCE_DIR) + "/assets/boards/geometry.json");
  ASSERT_TRUE(in) << "assets/boards/geometry.json is missing";
  auto geo = nlohmann::json::parse(in);
  for (int sq = 1; sq <= board::kSquares; ++sq) {
    auto cells = geo["squares"][std::to_string(sq)]["cells"];
    engine::Vec3 p = board::squarePosition(sq);
    EXPECT_NEAR(p.x, cells[0].get<float>() * board::kCell, 1e-4) << "square " << sq;
    EXPECT_NEAR(p.y, cells[1].get<float>() * board::kCell, 1e-4) << "square " << sq;
  }
  for (const char* colour : game::ludo::kColours) {
    std::string key = colour;
    // The geometry file's colour keys are lower case, so "Blue" is looked up as "blue".
    key[0] = static_cast<char>(std::tolower(key[0]));
    auto spots = board::yardSpots(colour);
    for (int i = 0; i < 4; ++i) {
      auto cells = geo["yardSpots"][key][i]["cells"];
      // Yard spots are not kept in world coordinates as the squares are, so they are converted
      // before the comparison.
      engine::Vec3 p = board::toWorld(spots[i]);
      EXPECT_NEAR(p.x, cells[0].get<float>() * board::kCell, 1e-4) << colour << " spot " << i;
      EXPECT_NEAR(p.y, cells[1].get<float>() * board::kCell, 1e-4) << colour << " spot " << i;
    }
    EXPECT_EQ(geo["startSquare"][key].get<int>(), game::ludo::startSquare(colour));
  }
}

class LudoSetup : public MatchFixture {};

TEST_F(LudoSetup, SafeSquaresAreTheStartsAndTheStarsWithTheirSpreadingInTheirNames) {
  start({});
  std::vector<int> safe;
  for (int sq = 1; sq <= board::kSquares; ++sq) {
    engine::GameObject* point = gm().squares[sq].get();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->transform().position(), board::squarePosition(sq));
    // A square is safe when it has a child object, which must then carry the SafeSquare component.
    // Any other child put under a square would fail the next checks.
    if (point->childCount() == 0) continue;
    engine::GameObject* s = point->child(0);
    ASSERT_NE(s->getComponent<game::SafeSquare>(), nullptr);
    EXPECT_TRUE(s->tag() == "x" || s->tag() == "y");
    EXPECT_EQ(s->name(), "0.035");
    // five spread tokens stay on their square
    EXPECT_LT(std::abs(s->getComponent<game::SafeSquare>()->spreadStep.x +
                       s->getComponent<game::SafeSquare>()->spreadStep.y) *
                  5,
              board::kCell / 2);
    safe.push_back(sq);
  }
  // The list is four pairs: each pair lies eight squares apart, and the next pair begins thirteen
  // squares on, as in 1 and 9, then 14 and 22.
  EXPECT_EQ(safe, (std::vector<int>{1, 9, 14, 22, 27, 35, 40, 48}));
  // Squares are numbered from 1 and index 0 is not a square, so reaching square 76 takes 77
  // entries.
  EXPECT_GE(gm().squares.size(), 77u);
}

// One row of the menu's choice and what the match must make of it. The backs are screen positions,
// not seats, while player is the seat that moves first. The angle is the camera's turn, which puts
// the main colour's yard at the bottom left.
struct SetupCase {
  Match match;
  std::vector<std::string> shown;
  std::vector<int> backs;
  float angle;
  int player;
  std::string botColour;  // "" when unset
};

// Three seats never seat Yellow: a Yellow main colour takes Blue, the first seated colour,
// and the match plays on rather than freezing on a hidden group's turn.
TEST_F(LudoSetup, AThreeSeatMatchWithYellowAsTheMainColourSeatsThePlayerAndPlays) {
  // Both modes are tried because a turn is carried on differently in each: by a person's tap or by
  // the computer's timed one.
  for (const char* mode : {"Local", "Bot"}) {
    SCOPED_TRACE(mode);
    SetUp();
    start({mode, 3, "Yellow"});
    EXPECT_EQ(game::MatchConfig::mainColour, game::Colour::Blue);
    EXPECT_FALSE(group("Yellow").activeSelf());
    EXPECT_EQ(player(), 1);
    noForcedSix();
    roll(3);  // nothing out: the turn passes at once
    settle();
    EXPECT_EQ(player(), 3) << "the next seated colour, Green";
    // In the local match Green's dice waits for a tap, while against the computer a timed tap is
    // pending instead. Either one shows that the turn did not stop at a seat nobody plays.
    EXPECT_TRUE(runUntil([&] { return diceWaiting(3) || gm().isInvoking("TapBot"); }, 3))
        << "Green's dice is armed";
  }
}

// The turn is the match's: a seat written from outside (a hidden group, a seat count changed
// after the start) never keeps it, and the next pass shows the seat the match gives.
TEST_F(LudoSetup, ATurnWrittenFromOutsideGoesBackToTheMatchsTurnHolder) {
  start({"Local", 3, "Blue"});
  noForcedSix();
  game::MatchProgress::seat = 2;  // Yellow, hidden in three seats
  gm().passTurn();
  EXPECT_EQ(player(), 1);
  EXPECT_TRUE(diceObject(1).activeSelf());
  roll(3);
  EXPECT_EQ(player(), 3) << "then the next seated colour, Green";
  game::MatchConfig::seatCount = 2;
  game::MatchProgress::seat = 4;  // Red, which two seats beside Blue and Green would not seat
  gm().passTurn();
  EXPECT_EQ(player(), 3);
  roll(3);
  EXPECT_EQ(player(), 4) << "the seats are those the match started with";
}

TEST_F(LudoSetup, GroupsDiceBacksViewAndFirstTurnFollowTheMenusChoice) {
  const SetupCase cases[] = {
      {{"Bot", 2, "Red"}, {"Yellow", "Red"}, {1, 3}, 180, 4, "Yellow"},
      {{"Bot", 2, "Blue"}, {"Blue", "Green"}, {1, 3}, 90, 1, "Green"},
      {{"Bot", 4, "Blue"}, {"Blue", "Yellow", "Green", "Red"}, {0, 1, 2, 3}, 90, 1, "Red"},
      // plates only where a seat plays: seat s's plate is screen position (s - m + 1) mod 4
      {{"Local", 3, "Green"}, {"Blue", "Green", "Red"}, {1, 2, 3}, 270, 3, ""},
      {{"Bot", 3, "Blue"}, {"Blue", "Green", "Red"}, {0, 1, 3}, 90, 1, "Red"},
      {{"Local", 4, "Yellow"}, {"Blue", "Yellow", "Green", "Red"}, {0, 1, 2, 3}, 0, 2, ""},
      {{"challange", 2, "Green"}, {"Blue", "Green"}, {1, 3}, 270, 3, "Blue"},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.match.mode + " " + std::to_string(c.match.seats) + " " + c.match.colour);
    SetUp();
    int playedBefore = store.getInt(game::keys::played);
    start(c.match);
    EXPECT_EQ(store.getInt(game::keys::played), playedBefore + 1);
    EXPECT_TRUE(game::Session::startScreensPassed);
    for (const char* colour : game::ludo::kColours) {
      bool expected = std::find(c.shown.begin(), c.shown.end(), colour) != c.shown.end();
      EXPECT_EQ(group(colour).activeSelf(), expected) << colour;
    }
    for (int p = 0; p < 4; ++p) {
      bool expected = std::find(c.backs.begin(), c.backs.end(), p) != c.backs.end();
      EXPECT_EQ(setup().diceBacks[p]->activeSelf(), expected) << "dice back " << p;
    }
    EXPECT_FLOAT_EQ(setup().mainCamera->transform().localRotation(), c.angle);
    EXPECT_EQ(player(), c.player);
    EXPECT_EQ(game::colourName(MatchProgress::computerColour), c.botColour);
    // seat s's dice is screen position (s - m + 1) mod 4, so the main seat has position 1
    const int m = game::ludo::seatOfColour(c.match.colour);
    for (int s = 1; s <= 4; ++s)
      EXPECT_EQ(gm().playerDice[s - 1], setup().playerDice[((s - m + 1) % 4 + 4) % 4]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gm().mainTokens[i].get(), &token(c.match.colour, i));
    // tokens, pictures and badges turn with the view to stay upright
    EXPECT_FLOAT_EQ(token("Blue", 0).transform().localRotation(), c.angle);
    EXPECT_FLOAT_EQ(setup().avatars[0]->transform().localRotation(), c.angle);
    EXPECT_EQ(token("Red", 2).child(1)->activeSelf(), false);
    // the first board picture (stored "LUDO" 1) is the one shown
    EXPECT_TRUE(setup().boards[0]->activeSelf());
    EXPECT_FALSE(setup().boards[1]->activeSelf());
    // tokenOfSeat holds a token of every colour in play
    for (int s = 1; s <= 4; ++s)
      EXPECT_EQ(bool(gm().seatTokens[s - 1][0]), group(game::ludo::colourOfSeat(s)).activeSelf());
  }
}

TEST_F(LudoSetup, TheMainColoursYardAndDiceAreBottomLeftOnScreenWhateverTheColour) {
  for (const char* colour : game::ludo::kColours) {
    SCOPED_TRACE(colour);
    SetUp();
    start({"Local", 4, colour});
    engine::Vec2 screen = world->screenSize();
    auto yard = world->screenPointOf(token(colour, 0));
    ASSERT_TRUE(yard);
    EXPECT_LT(yard->x, screen.x / 2);
    // Screen y grows downwards, so a value above half the height means the lower half.
    EXPECT_GT(yard->y, screen.y / 2);
    auto dicePoint = world->screenPointOf(*diceObject(player()).child(0));
    ASSERT_TRUE(dicePoint);
    EXPECT_LT(dicePoint->x, screen.x / 2);
    EXPECT_GT(dicePoint->y, screen.y * 0.75f);
  }
}

TEST_F(LudoSetup, CameraShowsTheBoardsWidthEdgeToEdge) {
  // The size is set before the match starts, so the camera fits its view to this screen and not to
  // the default one.
  world->setScreenSize({540, 960});
  start({});
  auto* cam = world->mainCamera();
  // The orthographic size is half the visible height, so the half width of 2.8500695 is divided by
  // the aspect 540 / 960 = 0.5625, giving about 5.067. The next check measures the full width,
  // twice that half.
  EXPECT_NEAR(cam->orthographicSize, 2.8500695f / (540.0f / 960.0f), 1e-5);
  engine::Vec3 left = cam->screenToWorld({0, 480}, {540, 960});
  engine::Vec3 right = cam->screenToWorld({540, 480}, {540, 960});
  EXPECT_NEAR((right - left).magnitude(), 5.700139f, 1e-4);
}

TEST_F(LudoSetup, SetUpWaitsForALateControllerAndEndsTheSame) {
  // The scene is only loaded here, so that the controller can be switched off before its start-up.
  // The set-up must wait for it rather than go on half prepared, and then end as the table's row
  // for Red against one computer does.
  load({"Bot", 2, "Red"});
  world->findByPath("GameManager")->setActive(false);  // its start-up has not run
  run(0.35);
  EXPECT_FALSE(setup().setupDone());
  EXPECT_FALSE(MatchProgress::mainPlayerWon);
  world->findByPath("GameManager")->setActive(true);
  run(0.2);
  ASSERT_TRUE(setup().setupDone());
  EXPECT_EQ(player(), 4);
  EXPECT_EQ(MatchProgress::computerColour, Colour::Yellow);
  EXPECT_FLOAT_EQ(setup().mainCamera->transform().localRotation(), 180);
}

TEST_F(LudoSetup, BannerShowsThisMatchsColoursEvenWhenAnEarlierMatchLeftAnother) {
  // The value is shared and survives from match to match. A banner that read it before the set-up
  // chose this match's colour would show the yellow pin instead of the green one.
  MatchProgress::computerColour = Colour::Yellow;  // left over from the previous match
  start({"Bot", 2, "Blue"});
  auto* banner = world->findByPath("Main Camera/Banner")->getComponent<game::OpponentBanner>();
  EXPECT_TRUE(banner->gameObject().activeSelf());
  EXPECT_EQ(banner->playerToken->sprite, "tokens/pin/blue");
  EXPECT_EQ(banner->computerToken->sprite, "tokens/pin/green");
}

TEST_F(LudoSetup, BannerHidesOutsideBotMatches) {
  // A stake match has a computer colour too, yet shows no banner, so the mode decides and not
  // whether that colour is set.
  start({"challange", 2, "Blue"});
  EXPECT_FALSE(world->findByPath("Main Camera/Banner")->activeSelf());
}

TEST_F(LudoSetup, FirstTurnShowsTheMainSeatsDiceAndReadyNotice) {
  start({"Local", 2, "Green"});
  EXPECT_EQ(notice(), "Ready!");
  // The dice comes first and the highlight and ready ring follow, so the test looks at two moments
  // a tenth of a second apart.
  run(0.6);
  EXPECT_TRUE(diceObject(3).activeSelf());
  EXPECT_FALSE(diceObject(1).activeSelf());
  run(0.1);
  EXPECT_TRUE(gm().greenHighlight->activeSelf());               // the seat's highlight
  EXPECT_TRUE(diceObject(3).child(0)->child(1)->activeSelf());  // the dice's ready ring
  EXPECT_EQ(MatchProgress::lastMoveRoll, 1);
}

TEST_F(LudoSetup, BoardSkinOutsideTheThreeFallsBackToTheFirst) {
  store.setInt(game::keys::boardSkin, 7);
  start({});
  EXPECT_TRUE(setup().boards[0]->activeSelf());
  store.setInt(game::keys::boardSkin, 3);
  SetUp();
  // The skin is stored again after SetUp, so the start reads 3 whatever SetUp does to the store.
  // Stored skins count from 1, so 3 shows the board at index 2.
  store.setInt(game::keys::boardSkin, 3);
  start({});
  EXPECT_TRUE(setup().boards[2]->activeSelf());
  EXPECT_FALSE(setup().boards[0]->activeSelf());
}

TEST_F(LudoSetup, TokensWearTheStoredSkin) {
  // The skin has to be stored before the start, because the tokens are dressed while the match is
  // set up.
  store.setInt(game::keys::tokenSkin, 3);
  start({});
  EXPECT_EQ(token("Green", 1).getComponent<engine::SpriteRenderer>()->sprite, "tokens/puck/green");
}

}  // namespace
}  // namespace test

namespace test {
namespace {

TEST_F(LudoSetup, EveryPictureTheSceneNamesIsInTheArt) {
  start({"Bot", 4, "Blue"});
  run(1.0);  // dice shown, faces set
  std::set<std::string> names;
  // Looking only at what is shown now would miss pictures that appear later. So the names also
  // come from each token's list of skins, the frames of the animation clips, and the dice and
  // place lists, and the set drops repeats.
  world->forEachObject([&](engine::GameObject& o) {
    for (auto* sr : o.getComponents<engine::SpriteRenderer>()) names.insert(sr->sprite);
    for (auto* img : o.getComponents<engine::Image>()) names.insert(img->sprite);
    for (auto* fx : o.getComponents<engine::ParticleEffect>()) names.insert(fx->sprite);
    for (auto* c : o.getComponents<game::Token>()) names.insert(c->skinSprites.begin(), c->skinSprites.end());
    for (auto* a : o.getComponents<engine::Animator>())
      for (auto& st : a->states)
        for (auto& tr : st.clip.tracks) names.insert(tr.sprites.begin(), tr.sprites.end());
  });
  for (auto* list : {&setup().firstDiceFaces, &setup().secondDiceFaces, &setup().placeSprites})
    names.insert(list->begin(), list->end());
  names.erase("");  // a picture set later in play
  // If the search found few objects, the loop below would pass with hardly anything checked. This
  // lower bound stops that.
  EXPECT_GT(names.size(), 60u);
  for (const std::string& name : names)
    EXPECT_TRUE(std::filesystem::exists(std::string(LUDO_SOURCE_DIR) + "/assets/" + name + ".svg")) << name;
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// Against the computer the player's picture shows the stored icon and each
// computer seat another one (a stake match: the pretended opponent's).
using LudoSeatPictures = MatchFixture;

TEST_F(LudoSeatPictures, PlayerShowsOwnIconComputersAnotherOne) {
  struct Case {
    const char* mode;
    int seats;
    int oppIcon;
  };
  for (Case c : {Case{"Bot", 4, 0}, Case{"Bot", 2, 0}, Case{"challange", 2, 7}, Case{"Local", 2, 0}}) {
    // Each case needs a new match, and the icons are written after SetUp and before the start,
    // which is when the pictures are chosen.
    SetUp();
    store.setInt(game::keys::userIcon, 3);  // "icons/4"
    // Icons are stored from 0 but their files count from 1, so 7 stands for "icons/8", just as the
    // player's 3 stands for "icons/4".
    MatchConfig::opponentIcon = c.oppIcon;
    start({c.mode, c.seats, "Blue", true, 100});
    auto picture = [&](const char* colour) {
      return world->findByPath(std::string("Yards/Avatar ") + colour)
          ->getComponent<engine::SpriteRenderer>()
          ->sprite;
    };
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.seats));
    if (std::string(c.mode) == "Local") {
      EXPECT_EQ(picture("Blue"), "avatars/1");  // people at one phone keep the seat pictures
      continue;
    }
    EXPECT_EQ(picture("Blue"), "icons/4");
    // All three other yards are looked at even when only two seats play, so an unseated yard must
    // not show the player's icon either.
    for (const char* other : {"Yellow", "Green", "Red"}) {
      std::string shown = picture(other);
      EXPECT_NE(shown, "icons/4") << other;
      // A result of 0 from this search means that the name begins with "icons/", so a plain seat
      // picture such as "avatars/1" fails.
      EXPECT_EQ(shown.rfind("icons/", 0), 0u) << other;
      if (std::string(c.mode) == "challange") {
        EXPECT_EQ(shown, "icons/8") << other;
      }
    }
  }
}

}  // namespace
}  // namespace test
