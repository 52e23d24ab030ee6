// Profile icons, the computer's random icon, the avatar chooser, and saving an avatar as PNG.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/Renderers.h"
#include "game/profile/AvatarChooser.h"
#include "game/profile/AvatarStore.h"
#include "game/profile/OpponentIcon.h"
#include "game/profile/PlayerIcon.h"
#include "tests/game/profile/MenuTestWorld.h"

namespace {

using game::PlayerPrefs;
namespace keys = game::keys;

struct icons : menutest::MenuTestWorld {
  game::PlayerIcon* holder = nullptr;
  engine::GameObject* iconButtons = nullptr;
  engine::Image* shownImage = nullptr;
  engine::SpriteRenderer* shownSprite = nullptr;

  void SetUp() override {
    MenuTestWorld::SetUp();
    makeCanvas();
  }

  // A holder with 12 icons, 12 buttons (children of one row) and two places that show the icon.
  void makeHolder() {
    auto& obj = uiObject("Profile", canvas);
    holder = &obj.addComponent<game::PlayerIcon>();
    // The list counts from 0 but the names from 1, so stored index 3 means "icons/4".
    for (int i = 1; i <= 12; ++i) holder->iconSprites.push_back("icons/" + std::to_string(i));
    iconButtons = &uiObject("Buttons", &obj);
    for (int i = 0; i < 12; ++i) uiObject("PlayerIcon", iconButtons).addComponent<engine::Image>();
    shownImage = &uiObject("Avatar", &obj).addComponent<engine::Image>();
    auto& boardIcon = world.createObject("BoardIcon");
    shownSprite = &boardIcon.addComponent<engine::SpriteRenderer>();
    // One place is a UI image and the other a sprite in the world, so the holder has to handle
    // both kinds.
    holder->iconPlaces = {engine::Ref<engine::GameObject>(shownImage->gameObject()),
                          engine::Ref<engine::GameObject>(boardIcon)};
  }
};

TEST_F(icons, NoStoredIconShowsTheFirstPictureEverywhere) {
  makeHolder();
  frame();
  EXPECT_EQ(shownImage->sprite, "icons/1");
  EXPECT_EQ(shownSprite->sprite, "icons/1");
}

TEST_F(icons, TappingTheFourthButtonStoresThreeAndChangesTheHolderAtOnce) {
  makeHolder();
  frame();
  // No frame is run between the choice and the checks, which is what proves the pictures change at
  // once. The stored index is the button's position in its row.
  holder->chooseIcon(*iconButtons->child(3));
  EXPECT_EQ(store.getInt(keys::userIcon), 3);
  EXPECT_EQ(shownImage->sprite, "icons/4");
  EXPECT_EQ(shownSprite->sprite, "icons/4");
}

TEST_F(icons, AStoredIndexOutsideTheListLeavesThePicturesAlone) {
  makeHolder();
  shownImage->sprite = "before";
  // The list has 12 entries, so 40 points past its end. It is stored before the first frame, when
  // the holder first applies the icon.
  store.setInt(keys::userIcon, 40);
  frame();
  EXPECT_EQ(shownImage->sprite, "before");
}

TEST_F(icons, ComputerNeverWearsThePlayersIconOutsideAStakeMatch) {
  makeHolder();
  frame();
  for (int own : {0, 5}) {
    store.setInt(keys::userIcon, own);
    std::set<std::string> seen;
    // With 11 icons allowed and even draws, the chance that a given one is missed 200 times is
    // about 5 in a billion, so the count of 11 is a steady check.
    for (int i = 0; i < 200; ++i) {
      auto& opp = world.createObject("Opponent");
      auto& sr = opp.addComponent<engine::SpriteRenderer>();
      opp.addComponent<game::OpponentIcon>().userIcon = engine::Ref<game::PlayerIcon>(holder);
      // The new opponent needs a frame to pick its icon before the sprite is read.
      frame();
      seen.insert(sr.sprite);
      world.destroy(opp);
    }
    EXPECT_EQ(seen.size(), 11u) << "every other icon turns up";
    EXPECT_EQ(seen.count("icons/" + std::to_string(own + 1)), 0u);
  }
}

TEST_F(icons, StakeMatchOpponentWearsTheChosenPictureEvenThePlayersOwn) {
  makeHolder();
  store.setInt(keys::userIcon, 4);
  game::MatchConfig::mode = game::GameMode::Challenge;
  // Player and opponent share index 4 on purpose: the rule that keeps the player's icon from the
  // computer must not apply in this mode.
  game::MatchConfig::opponentIcon = 4;
  auto& opp = world.createObject("Opponent");
  auto& sr = opp.addComponent<engine::SpriteRenderer>();
  opp.addComponent<game::OpponentIcon>().userIcon = engine::Ref<game::PlayerIcon>(holder);
  frame();
  EXPECT_EQ(sr.sprite, "icons/5");
}

struct Avatars : icons {
  engine::GameObject* chooser = nullptr;
  game::AvatarChooser* chooserBehaviour = nullptr;
  void makeChooser() {
    auto& obj = uiObject("AvatarChooser", canvas);
    auto& row = uiObject("Avatars", &obj);
    for (int i = 1; i <= 6; ++i)
      uiObject("Avtar" + std::to_string(i), &row).addComponent<engine::Image>().sprite =
          "avatars/" + std::to_string(i);
    chooserBehaviour = &obj.addComponent<game::AvatarChooser>();
    // Switched off only after the row and its images exist, so the first activation in a test acts
    // as opening a finished panel.
    obj.setActive(false);
    chooser = &obj;
  }
  // Takes the number in the avatar's name: avatar(3) is child 2 of the row, and the row is the
  // chooser's first child.
  engine::GameObject& avatar(int n) { return *chooser->child(0)->child(static_cast<size_t>(n - 1)); }
};

TEST_F(Avatars, ChoosingScalesTheChoiceUpAndResetsTheOthers) {
  makeChooser();
  frame();
  chooser->setActive(true);
  // Opening alone selects the first avatar. It stores "1", whereas choosing one stores the
  // object's name, such as "Avtar3".
  EXPECT_EQ(store.getString(keys::avatar), "1");
  EXPECT_EQ(game::Identity::avatarSprite, "avatars/1");
  // The second avatar is chosen first so that it has a scale to lose when the third takes over.
  chooserBehaviour->choose(avatar(2));
  chooserBehaviour->choose(avatar(3));
  EXPECT_EQ(store.getString(keys::avatar), "Avtar3");
  EXPECT_EQ(game::Identity::avatarSprite, "avatars/3");
  engine::Vec3 chosen = avatar(3).transform().localScale();
  EXPECT_FLOAT_EQ(chosen.x, 1.2f);
  EXPECT_FLOAT_EQ(chosen.y, 1.2f);
  // The enlarged scale is (1.2, 1.2, 0), while a reset avatar returns to 1 on every axis, z
  // included.
  EXPECT_FLOAT_EQ(chosen.z, 0.0f);
  engine::Vec3 other = avatar(2).transform().localScale();
  EXPECT_FLOAT_EQ(other.x, 1);
  EXPECT_FLOAT_EQ(other.z, 1);

  // reopening starts at the first avatar again, but the third keeps its scale
  chooser->setActive(false);
  chooser->setActive(true);
  EXPECT_EQ(store.getString(keys::avatar), "1");
  EXPECT_EQ(game::Identity::avatarSprite, "avatars/1");
  EXPECT_FLOAT_EQ(avatar(3).transform().localScale().x, 1.2f);
}

// Pixels are four bytes each in the order red, green, blue, alpha, so a 4 by 3 picture holds 48
// bytes.
engine::image::Picture solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  engine::image::Picture p{w, h, {}};
  for (int i = 0; i < w * h; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, a});
  return p;
}

TEST_F(icons, SaveAvatarWritesARealPngAndTheSecondReplacesTheFirst) {
  engine::image::Picture first = solid(4, 3, 255, 0, 0, 255);
  // Size, colour and alpha all differ from the first picture, so remains of the old file or a lost
  // alpha channel would show in the comparison.
  engine::image::Picture second = solid(2, 5, 10, 200, 30, 128);
  // A single-colour picture looks the same when mirrored or turned upside down; this pixel makes
  // such a mistake visible.
  second.rgba[0] = 99;  // one odd pixel, top left
  ASSERT_TRUE(game::AvatarStore::saveAvatar(world, first));
  ASSERT_TRUE(game::AvatarStore::saveAvatar(world, second));
  auto file = dataDir.path() / "Avtar" / "Avtar.png";
  std::ifstream in(file, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // A PNG file starts with one non-text byte followed by these three letters, hence the offset of
  // 1.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  std::string error;
  engine::image::Picture back = engine::image::readPngFile(file, &error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(back.width, 2);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.rgba, second.rgba);
  // The picture is written under a temporary name first, and nothing of that may be left after a
  // successful save.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
}

TEST_F(icons, SaveAvatarThatCannotWriteSaysSoAndKeepsTheOldPicture) {
  engine::image::Picture first = solid(3, 3, 1, 2, 3, 255);
  ASSERT_TRUE(game::AvatarStore::saveAvatar(first, dataDir.path()));
  EXPECT_FALSE(game::AvatarStore::saveAvatar(engine::image::Picture{}, dataDir.path())) << "an empty picture";
  // a data folder that is a file cannot hold the avatar folder
  std::ofstream(dataDir.path() / "plain").put('x');
  EXPECT_FALSE(game::AvatarStore::saveAvatar(first, dataDir.path() / "plain"));

  // the temporary file cannot be made (a folder sits in its place): the old picture stays
  auto folder = dataDir.path() / "Avtar";
  std::filesystem::create_directory(folder / "Avtar.png.part");
  // The new picture has another colour, so comparing with the first one shows whether the failed
  // save touched the file.
  EXPECT_FALSE(game::AvatarStore::saveAvatar(solid(3, 3, 9, 9, 9, 255), dataDir.path()));
  EXPECT_EQ(engine::image::readPngFile(folder / "Avtar.png").rgba, first.rgba) << "the old picture is whole";
}

}  // namespace
