// The profile panel (name, icon) and the avatar chooser.
#include <string>

#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/profile/AvatarChooser.h"
#include "game/profile/MenuController.h"
#include "game/profile/PlayerIcon.h"
#include "game/profile/ProfilePanel.h"
#include "game/scenes/menu/MenuParts.h"
#include "game/shell/menu/MenuButtons.h"

namespace game::menu {

namespace {

using engine::Ref;

// Must match the number of numbered icon pictures. With six columns, twelve icons make two full
// rows.
constexpr int kIcons = 12;
constexpr int kIconColumns = 6;
constexpr float kIconPitchX = 150, kIconPitchY = 350;  // rows leave room for the tick 226 below an icon

// Builds the name field, the icon grid and its tick. Unlike the other panels it is left active at
// the end, because it has work to do as soon as the menu shows.
void buildProfilePanel(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  // Open when the menu first shows: a new player gets a guest name to edit, a
  // returning one is logged in and the panel closes itself.
  auto& root = kit.overlay(menuRoot, "Profile Panel", "profile.title", {980, 1620});
  refs->profilePanel = Ref<GameObject>(root);
  GameObject& panel = *root.child(0);
  auto& profile = root.addComponent<ProfilePanel>();
  auto& icons = root.addComponent<PlayerIcon>();
  refs->icons = Ref<PlayerIcon>(icons);
  profile.userIcon = Ref<PlayerIcon>(icons);
  // List index i holds "icons/i+1", the same order in which the grid buttons are made below, so a
  // button's place in the grid and its sprite's place in the list agree.
  for (int i = 1; i <= kIcons; ++i) icons.iconSprites.push_back("icons/" + std::to_string(i));

  auto& big = kit.picture(panel, "Icon", "icons/1", {0, 560}, {240, 240}, kCentre, false);
  icons.iconPlaces.emplace_back(big);
  // Copies the places gathered so far; one added to the record after this point would not reach
  // the icon holder.
  for (auto& place : refs->iconPlaces) icons.iconPlaces.push_back(place);
  profile.nameText = Ref<engine::Text>(kit.text(panel, "Username", "", {0, 400}, {800, 80}, 56));

  kit.label(panel, "NameTitle", "profile.name", {0, 310}, {860, 56}, 40);
  auto& input = kit.inputField(panel, "NameField", {0, 210}, {820, 140}, "Guest", 52);
  input.characterLimit = 16;
  kit.picture(input.gameObject(), "Edit", "ui/icon_edit", {360, 0}, {80, 80}, kCentre, false);
  Ref<ProfilePanel> owner(profile);
  input.onValueChanged.push_back([owner](const std::string& value) {
    if (owner) owner->onNameChanged(value);
  });
  profile.inputField = Ref<engine::InputField>(input);

  kit.label(panel, "IconsTitle", "profile.icons", {0, 80}, {860, 56}, 40);
  // the icon buttons stand in the order of the icon list; the tick follows the tapped one
  auto& grid = kit.node(panel, "Icons", {0, -265}, {960, 700});
  std::vector<Ref<GameObject>> buttons;
  for (int i = 0; i < kIcons; ++i) {
    // Centres six columns on the grid, so x runs from -375 to 375.
    float x = (i % kIconColumns - (kIconColumns - 1) * 0.5f) * kIconPitchX;
    // The integer division picks the row before the conversion to float. Row 0 lies at 235 and row
    // 1 at -115; icon 7, for example, is in column 1 of row 1, at (-225, -115).
    float y = kIconPitchY * 0.5f - kIconPitchY * float(i / kIconColumns) + 60;
    auto& b =
        kit.button(grid, "PlayerIcon", "icons/" + std::to_string(i + 1), {x, y}, {136, 136}, "", nullptr);
    profile.iconButtons.emplace_back(*b.gameObject().getComponent<engine::Image>());
    buttons.emplace_back(b.gameObject());
  }
  const int chosen = PlayerPrefs::getInt(keys::userIcon);
  // A saved index outside 0 to 11, such as -1 or 12, falls back to the first icon, so the lookup
  // stays inside the list.
  engine::Vec3 under = buttons[chosen >= 0 && chosen < kIcons ? chosen : 0]->transform().localPosition();
  const engine::Vec2 onIcon = MenuButtons::kIconTickOffset;
  auto& tick = kit.picture(grid, "IconTick", "ui/tick", {under.x + onIcon.x, under.y + onIcon.y}, {60, 60},
                           kCentre, false);
  Ref<GameObject> tickRef(tick);
  Ref<PlayerIcon> holder(icons);
  // The listeners are added in a second pass because they need the tick, and the tick's place is
  // worked out from the finished buttons.
  for (auto& ref : buttons) {
    ref->getComponent<engine::Button>()->addListener([refs, holder, tickRef, ref] {
      if (!ref) return;
      if (holder) holder->chooseIcon(*ref);
      if (MenuButtons* m = refs->buttons.get(); m && tickRef) {
        // The computer panel's seat row gives its own tick to the same manager, so this one is set
        // again on each tap before it is moved.
        m->setTick(*tickRef);
        m->moveTick(*ref);
      }
    });
  }

  kit.button(
      panel, "AvatarButton", "ui/button_gold", {250, -710}, {380, 140}, "profile.avatar",
      [refs] {
        // The avatar panel is built after this button. Reading it from the record at press time is
        // what makes that order work.
        if (MenuButtons* b = refs->buttons.get(); b && refs->avatarPanel) b->showPanel(*refs->avatarPanel);
      },
      kCentre, 44);
  kit.button(
      panel, "Done", "ui/button_primary", {-250, -710}, {380, 140}, "profile.done",
      [refs] { closePanel(refs, refs->profilePanel); }, kCentre, 44);
  auto& back = kit.backButton(panel, [refs] { closePanel(refs, refs->profilePanel); });
  root.addComponent<BackClosesPanel>().closeButton = Ref<engine::Button>(back);
}

void buildAvatarPanel(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  auto& root = kit.overlay(menuRoot, "Avatar Panel", "avatar.title", {960, 1300});
  refs->avatarPanel = Ref<GameObject>(root);
  auto& chooser = root.addComponent<AvatarChooser>();
  Ref<AvatarChooser> owner(chooser);
  // child 0 holds the avatar buttons, the first of them first
  GameObject& panel = *root.child(0);
  // Taken before the loop, because child 0 becomes the first avatar button as soon as that is put
  // in place.
  GameObject* header = panel.child(0);
  for (int i = 0; i < 6; ++i) {
    float x = -290.0f + 290 * (i % 3);
    // Three columns and two rows: avatar 5 has i = 4, which gives x 0 and y -130.
    float y = 230.0f - 360 * (i / 3);
    auto& b = kit.button(panel, "Avatar" + std::to_string(i + 1), "avatars/" + std::to_string(i + 1), {x, y},
                         {250, 250}, "", nullptr);
    // Puts button i at child index i, ahead of the header, so the child order matches the avatar
    // numbers.
    b.gameObject().setSiblingIndex(i);
    Ref<GameObject> self(b.gameObject());
    b.addListener([owner, self] {
      if (owner && self) owner->choose(*self);
    });
  }
  if (header) header->setAsLastSibling();
  kit.button(
      panel, "Done", "ui/button_primary", {0, -510}, {420, 150}, "profile.done",
      [refs] { closePanel(refs, refs->avatarPanel); }, kCentre, 44);
  kit.backButton(panel, [refs] { closePanel(refs, refs->avatarPanel); });
  root.setActive(false);
}

}  // namespace

// Needs the main menu's root, and the mode panels' icon places, to be in the record already. The
// avatar panel comes second so that it is drawn over the profile panel that opens it.
void buildProfilePanels(const Kit& kit, const Refs& refs) {
  GameObject& menuRoot = *refs->mainMenu;
  buildProfilePanel(kit, refs, menuRoot);
  buildAvatarPanel(kit, refs, menuRoot);
}

}  // namespace game::menu
