// How the match looks and reads: dark titles on the cream panels, falling
// confetti, dice plates in their seats' colours, a speed slider with a handle
// and a caption, finished tokens side by side, and every label in the player's
// language.
#include <fstream>
#include <regex>

#include "game/shell/menu/LocalizationManager.h"
#include "game/shell/menu/LocalizedText.h"
#include "tests/game/ludo/MatchFixture.h"

namespace test {
namespace {

using game::LocalizationManager;

// Checks what a player sees by reading the scene back: ink against the gradient stops of the panel
// pictures, sprite names, positions before and after a stretch of play, and label texts. Each test
// starts a match through the fixture, brings it to the state it needs and then reads the objects.
// The chosen language is held by LocalizationManager and not by the fixture, so it has to be put
// back between tests.
class LudoLook : public MatchFixture {
 protected:
  // Without the reset, the Spanish chosen by one test would still hold when another expects the
  // caption "SPEED".
  void TearDown() override {
    LocalizationManager::resetForTests();
    MatchFixture::TearDown();
  }
};

// WCAG relative luminance and contrast, from 0..1 channels.
double luminance(double r, double g, double b) {
  // The channels are gamma-encoded and must be made linear before they are weighted. The weights
  // below add up to 1, so black gives 0 and white gives 1.
  auto lin = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
// The lighter colour goes on top, so the order of the arguments does not matter. White on black is
// 1.05 / 0.05 = 21, and two equal colours give 1.
double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

// The colours of a panel picture's cream face: the stops of its inner gradient.
std::vector<double> creamLuminances(const std::string& sprite) {
  // A picture that cannot be opened gives an empty text and so an empty list, not an error.
  std::ifstream in(std::string(LUDO_SOURCE_DIR) + "/assets/" + sprite + ".svg");
  std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<double> out;
  std::smatch m;
  std::regex stop("stop-color=\"#([0-9a-fA-F]{6})\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), stop); it != std::sregex_iterator(); ++it) {
    int v = std::stoi((*it)[1].str(), nullptr, 16);
    // Shifts bind tighter than &, so FFF0D0 splits into 255, 240 and 208.
    double l = luminance((v >> 16 & 255) / 255.0, (v >> 8 & 255) / 255.0, (v & 255) / 255.0);
    if (l > 0.8) out.push_back(l);  // the cream, not the golden rim
  }
  return out;
}

TEST_F(LudoLook, TitlesOnTheCreamPanelsAreDarkEnoughToRead) {
  start({});
  struct Case {
    const char* text;
    const char* panelSprite;
  };
  for (const Case& c :
       {Case{"Canvas/BackPanel/Title", "ui/panel"}, Case{"Canvas/RatePanel/Title", "ui/panel"},
        Case{"WinPanel/GameAdPanel/Title", "ui/panel_small"}}) {
    SCOPED_TRACE(c.text);
    auto creams = creamLuminances(c.panelSprite);
    // An empty list would let the loop below pass with nothing compared.
    ASSERT_FALSE(creams.empty());
    const engine::Color ink = world->findByPath(c.text)->getComponent<engine::Text>()->color;
    // Against a stop of luminance 0.8 the ink may reach about 0.139: 0.85 / 4.5 is 0.189, less the
    // 0.05.
    for (double cream : creams) EXPECT_GE(contrast(luminance(ink.r, ink.g, ink.b), cream), 4.5);
  }
}

TEST_F(LudoLook, TheNoticesWordsStayOnThePillsPurpleFace) {
  start({});
  const engine::Vec2 pill = world->findByPath("Canvas/PopUp/Box")->transform().size();
  const engine::Vec2 words = world->findByPath("Canvas/PopUp/Box/Label")->transform().size();
  // ui/notice.svg is 500 x 150; its purple face runs from y 23 to 121, and from x 50 to 450
  // between the stars, stretched with the picture
  EXPECT_LE(words.x, pill.x * 400 / 500)
      << "a long notice (\"Opponent left: waiting 20 s\") runs over the stars";
  EXPECT_LE(words.y, pill.y * 98 / 150) << "two lines of a long notice run off the pill";
}

TEST_F(LudoLook, TheResultsConfettiFallsAndTurnsOutOfStep) {
  start({});
  finishColour("Blue");
  std::vector<engine::Vec3> before;
  // Heights are cut to whole numbers, so pieces less than a unit apart may count as one. Six
  // pieces must give at least four different values.
  std::set<int> heights;
  for (int i = 1; i <= 6; ++i) {
    auto& piece = *world->findByPath("WinPanel/winZon/Confetti " + std::to_string(i));
    ASSERT_TRUE(piece.activeInHierarchy());
    before.push_back(piece.transform().localPosition());
    heights.insert(static_cast<int>(piece.transform().localPosition().y));
  }
  EXPECT_GT(heights.size(), 3u) << "not six shapes standing in a row";
  run(0.5);
  for (int i = 1; i <= 6; ++i) {
    auto& piece = *world->findByPath("WinPanel/winZon/Confetti " + std::to_string(i));
    EXPECT_LT(piece.transform().localPosition().y, before[i - 1].y) << "piece " << i << " falls";
    EXPECT_NE(piece.transform().localRotation(), 0) << "piece " << i << " turns";
  }
}

TEST_F(LudoLook, DicePlatesWearTheirSeatsColours) {
  start({"Bot", 3, "Blue"});
  for (int s : {1, 3, 4}) {
    // Plates are indexed one place further round than the avatars, which use the seat less one:
    // seats 1, 3 and 4 give 1, 3 and 0.
    const int position = ((s - 1 + 1) % 4 + 4) % 4;
    auto* plate = setup().diceBacks[position].get();
    ASSERT_TRUE(plate->activeSelf());
    std::string colour = game::ludo::colourOfSeat(s);
    for (char& ch : colour) ch = static_cast<char>(std::tolower(ch));
    EXPECT_EQ(plate->getComponent<engine::SpriteRenderer>()->sprite, "dice/back/" + colour);
  }
}

TEST_F(LudoLook, PlayerPicturesStandOnlyAtSeatedYards) {
  start({"challange", 2, "Blue"});
  // Two players sit opposite each other, in seats 1 and 3, so the pictures of 2 and 4 must be
  // hidden.
  for (int s = 1; s <= 4; ++s)
    EXPECT_EQ(setup().avatars[s - 1]->activeSelf(), s == 1 || s == 3) << game::ludo::colourOfSeat(s);
}

TEST_F(LudoLook, TheSpeedSliderHasAHandleThatFollowsItAndACaption) {
  start({});
  auto& slider = *world->findByPath("Canvas/SpeedSlider");
  auto& handle = *world->findByPath("Canvas/SpeedSlider/Handle");
  // A frame is stepped after each change of value, so the handle has had its chance to follow
  // before it is measured.
  slider.getComponent<engine::Scrollbar>()->setValue(0);
  world->step(kFrame);
  const float left = handle.transform().localPosition().x;
  slider.getComponent<engine::Scrollbar>()->setValue(1);
  world->step(kFrame);
  const float right = handle.transform().localPosition().x;
  EXPECT_LT(left, 0);
  EXPECT_GT(right, 0);
  // The travel is the slider's width less the handle's, which keeps the handle from hanging over
  // the ends: widths of 200 and 40 give 160.
  EXPECT_NEAR(right - left, slider.transform().size().x - handle.transform().size().x, 0.5f);
  EXPECT_EQ(world->findByPath("Canvas/SpeedSlider/Caption")->getComponent<engine::Text>()->text, "SPEED");
}

TEST_F(LudoLook, FinishedTokensStandSideBySideOnTheCentre) {
  start({"Local", 2, "Blue"});
  noForcedSix();
  std::vector<engine::Vec3> at;
  for (int i = 0; i < 2; ++i) {
    place("Blue", i, 75);  // one step from the centre
    // Hands the turn to Blue explicitly, so the second round does not depend on what the first did
    // to it.
    giveTurn(1);
    roll(1);
    ASSERT_TRUE(runUntil([&] { return coin("Blue", i).homeStepsLeft == -1; }, 5));
    settle();
    at.push_back(token("Blue", i).transform().position());
  }
  const engine::Vec3 centre = board::squarePosition(76);
  // Lengths are squared here: 0.01 means the two tokens stand more than 0.1 apart, while the loop
  // below keeps each within one cell of the centre.
  EXPECT_GT((at[0] - at[1]).sqrMagnitude(), 0.01f) << "two home tokens show as two";
  for (const auto& p : at) EXPECT_LT((p - centre).sqrMagnitude(), board::kCell * board::kCell);
}

TEST_F(LudoLook, TheMatchSpeaksThePlayersLanguage) {
  LocalizationManager::setCurrentLanguage("Spanish");
  start({});
  world->findByPath("Canvas/BackPanel")->setActive(true);
  world->step(kFrame);
  EXPECT_EQ(world->findByPath("Canvas/BackPanel/Title")->getComponent<engine::Text>()->text,
            LocalizationManager::translate("Spanish", "match.leave.title"));
  // Comparing with the table alone would also pass if the Spanish entry held the English words.
  EXPECT_NE(world->findByPath("Canvas/BackPanel/Title")->getComponent<engine::Text>()->text,
            "Leave the match?");
  // every label of the scene that follows the language has its text in every table
  for (auto* label : world->findObjectsOfType<game::LocalizedText>(true))
    for (const std::string& language : LocalizationManager::languages()) {
      auto known = LocalizationManager::keys(language);
      EXPECT_NE(std::find(known.begin(), known.end(), label->key), known.end())
          << label->key << " in " << language;
    }
}

}  // namespace
}  // namespace test
