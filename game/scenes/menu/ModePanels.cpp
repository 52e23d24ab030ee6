// The mode panels: local game, computer game (difficulty first, then stake,
// colour and seats), the challenge with its pretended search, the online
// panel with the room code, and the Snake-and-Ladder popup.
#include <string>

#include "engine/core/Animator.h"
#include "engine/core/World.h"
#include "game/core/DataNames.h"
#include "game/core/SharedState.h"
#include "game/economy/ChallengeMatch.h"
#include "game/economy/StakeGate.h"
#include "game/online/OnlineSession.h"
#include "game/online/QuickMatchPanel.h"
#include "game/online/RoomPanels.h"
#include "game/profile/MenuController.h"
#include "game/profile/PlayerNameLabel.h"
#include "game/scenes/menu/MenuGlue.h"
#include "game/scenes/menu/MenuParts.h"
#include "game/shell/menu/ConnectionPanel.h"
#include "game/shell/menu/Decorations.h"
#include "game/shell/menu/MenuButtons.h"
#include "game/shell/menu/ModePanel.h"
#include "game/shell/menu/PanelAnimator.h"
#include "game/shell/menu/SceneSwitcher.h"

namespace game::menu {

namespace {

using engine::Ref;
using Property = engine::AnimationTrack::Property;

// Each name serves as the button's object name, as the source of its token picture and as the text
// SelectionMark compares with colourName(MatchConfig::mainColour). A spelling that differs from
// colourName's would leave the tick where it was, because no option would match.
constexpr const char* kColours[4] = {"Blue", "Yellow", "Green", "Red"};

std::string tokenPicture(std::string_view colour) {
  std::string c(colour);
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  // "Blue" ends up as "tokens/pin/blue".
  for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return "tokens/pin/" + c;
}

// Four colour buttons named by their colour, and a tick on the chosen one.
void colourRow(const Kit& kit, const Refs& refs, GameObject& content, float y) {
  kit.label(content, "ColourTitle", "panel.colour", {0, y + 150}, {860, 70}, 46);
  auto& row = kit.node(content, "Colours", {0, y}, {900, 200});
  auto& mark = kit.picture(row, "Tick", "ui/tick", {0, 0}, {72, 72}, kCentre, false);
  // SelectionMark copies the chosen button's local position plus the offset, which works because
  // the tick and the buttons share the same parent row. With Yellow chosen, the button at x = -110
  // puts the tick at (-48, -62), on its lower right.
  auto& follow = row.addComponent<SelectionMark>();
  follow.mark = Ref<GameObject>(mark);
  follow.offset = {62, -62, 0};
  follow.chosen = [] { return std::string(colourName(MatchConfig::mainColour)); };
  for (int i = 0; i < 4; ++i) {
    auto& b =
        kit.button(row, kColours[i], "ui/button_round", {-330.0f + 220 * i, 0}, {180, 190}, "", nullptr);
    kit.picture(b.gameObject(), "Token", tokenPicture(kColours[i]), {0, 10}, {120, 120}, kCentre, false);
    // The listener needs the button's own object, which exists only after the kit has returned it,
    // so the button is made with no action and the listener is added afterwards. The handles are
    // tested at the press, since either object may be gone by then.
    Ref<GameObject> self(b.gameObject());
    b.addListener([refs, self] {
      if (MenuButtons* m = refs->buttons.get(); m && self) m->chooseColour(*self);
    });
    follow.options.emplace_back(b.gameObject());
  }
  mark.setAsLastSibling();  // over the buttons
}

// The + and - of a stake, around the stake's text.
template <class Stakes>
engine::Text& stakeRow(const Kit& kit, GameObject& content, float y, Ref<Stakes> owner) {
  // Stakes is whatever type owns the stake: it needs lowerStake and raiseStake that accept the
  // text label. The row only forwards presses, so limits and step sizes belong to the owner,
  // ModePanel on the computer panel and ChallengeMatch on the challenge panel.
  kit.label(content, "StakeTitle", "panel.stake", {0, y + 120}, {860, 70}, 46);
  auto& box = kit.picture(content, "StakeBox", "ui/input", {0, y}, {420, 130}, kCentre, false);
  box.getComponent<engine::Image>()->preserveAspect = false;
  kit.picture(box, "Coin", "ui/coin", {-140, 0}, {80, 80}, kCentre, false);
  auto& stake = kit.text(box, "Price", "100", {30, 0}, {260, 100}, 64);
  Ref<engine::Text> text(stake);
  kit.button(
      content, "Minus", "ui/button_round_blue", {-320, y}, {130, 140}, "panel.minus",
      [owner, text] {
        if (owner && text) owner->lowerStake(*text);
      },
      kCentre, 80);
  kit.button(
      content, "Plus", "ui/button_round_blue", {320, y}, {130, 140}, "panel.plus",
      [owner, text] {
        if (owner && text) owner->raiseStake(*text);
      },
      kCentre, 80);
  return stake;
}

void buildLocalPanel(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  auto& root = kit.overlay(menuRoot, "Local Panel", "panel.local", {960, 1180});
  refs->localPanel = Ref<GameObject>(root);
  GameObject& panel = *root.child(0);
  auto& content = kit.node(panel, "Content", {0, -40}, {960, 1000});
  colourRow(kit, refs, content, 230);
  kit.label(content, "SeatsTitle", "panel.seats", {0, -80}, {860, 70}, 46);
  // each seat button starts the match at once with that many seats
  const char* seats[3] = {"2", "3", "4"};
  // The array text is both the object name and the end of the string key, so "3" gives a button
  // named 3 with caption key seats.3 at x = 0.
  for (int i = 0; i < 3; ++i) {
    auto& b = kit.button(content, seats[i], "ui/button_primary", {-300.0f + 300 * i, -230}, {280, 150},
                         std::string("seats.") + seats[i], nullptr, kCentre, 40);
    auto& starter = b.gameObject().addComponent<SeatCountButton>();
    Ref<SeatCountButton> start(starter);
    Ref<GameObject> self(b.gameObject());
    b.addListener([start, self] {
      if (start && self) start->onClick(*self);
    });
  }
  auto& set = root.addComponent<ModePanel>();
  set.content = Ref<GameObject>(content);
  kit.backButton(panel, [refs] { closePanel(refs, refs->localPanel); });
  root.setActive(false);
}

// Builds two pages in one panel, Strength and Content, and lets ModePanel take the difficulty
// choice and the stake changes. Only Strength is active at first; ModePanel receives the pages as
// chooser and content, and PanelReset puts them back in that state each time the root is enabled.
void buildComputerPanel(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  auto& root = kit.overlay(menuRoot, "Computer  Panel", "panel.computer", {960, 1500});
  refs->computerPanel = Ref<GameObject>(root);
  GameObject& panel = *root.child(0);
  auto& set = root.addComponent<ModePanel>();
  root.addComponent<computerPanel>();
  Ref<ModePanel> owner(set);

  // first page: how strong the computer plays
  auto& strength = kit.node(panel, "Strength", {0, -40}, {960, 1200});
  kit.picture(strength, "Robot", "ui/icon_robot", {0, 300}, {220, 220}, kCentre, false);
  kit.label(strength, "Title", "panel.difficulty", {0, 120}, {860, 80}, 52);
  kit.button(strength, "Easy", "ui/button_secondary", {0, -60}, {520, 170}, "panel.easy", [owner] {
    if (owner) owner->setSmartComputer(false);
  });
  kit.button(strength, "Hard", "ui/button_danger", {0, -260}, {520, 170}, "panel.hard", [owner] {
    if (owner) owner->setSmartComputer(true);
  });

  // second page: stake, colour, seats, play
  auto& content = kit.node(panel, "Content", {0, -40}, {960, 1300});
  auto& stake = stakeRow(kit, content, 430, owner);
  colourRow(kit, refs, content, 110);
  kit.label(content, "SeatsTitle", "panel.seats", {0, -150}, {860, 70}, 46);
  auto& seatRow = kit.node(content, "Seats", {0, -290}, {960, 200});
  auto& seatTick = kit.picture(seatRow, "Tick", "ui/tick", {0, 0}, {64, 64}, kCentre, false);
  auto& follow = seatRow.addComponent<SelectionMark>();
  follow.mark = Ref<GameObject>(seatTick);
  follow.offset = {0, -95, 0};
  // The seat count is turned into text because SelectionMark matches by object name, and the
  // buttons are named 2, 3 and 4. A count outside these matches none, and the tick keeps its last
  // place.
  follow.chosen = [] { return std::to_string(MatchConfig::seatCount); };
  const char* seats[3] = {"2", "3", "4"};
  for (int i = 0; i < 3; ++i) {
    auto& b = kit.button(seatRow, seats[i], "ui/button_secondary", {-300.0f + 300 * i, 0}, {280, 150},
                         std::string("seats.") + seats[i], nullptr, kCentre, 40);
    // child 0 is where the tick goes under the chosen count
    auto& place = kit.node(b.gameObject(), "TickPlace", {0, -95}, {10, 10});
    // The button may already have a caption among its children, so the empty node is moved to the
    // front explicitly. Its y of -95 equals the one in follow.offset, so this place and
    // SelectionMark agree on where the tick belongs.
    place.setSiblingIndex(0);
    Ref<GameObject> self(b.gameObject()), tick(seatTick);
    b.addListener([refs, self, tick] {
      MenuButtons* m = refs->buttons.get();
      if (!m || !self || !tick) return;
      // The button manager is not tied to this panel, so this row's tick is handed over first and
      // the count is chosen second. In the other order the choice would be handled with whichever
      // tick the manager held before.
      m->setTick(*tick);
      m->chooseSeatCount(*self);
    });
    follow.options.emplace_back(b.gameObject());
  }
  seatTick.setAsLastSibling();
  kit.button(content, "Play", "ui/button_primary", {0, -500}, {460, 160}, "panel.play", [refs] {
    if (SceneSwitcher* s = refs->scenes.get()) s->toMatchAgain();
  });
  content.setActive(false);

  set.content = Ref<GameObject>(content);
  set.chooser = Ref<GameObject>(strength);
  // every opening starts from the difficulty page, with the stake at 100
  auto& reset = root.addComponent<PanelReset>();
  // These lists undo whatever page the player left open: Strength is switched on, then Content
  // off, so closing the panel halfway does not make the next opening skip the difficulty.
  reset.show.emplace_back(strength);
  reset.hide.emplace_back(content);
  reset.stakeText = Ref<engine::Text>(stake);
  reset.resetStake = true;
  kit.backButton(panel, [refs] { closePanel(refs, refs->computerPanel); });
  root.setActive(false);
}

// Builds the challenge panel around a ChallengeMatch, which receives handles to the pieces it
// works with: the opponent's picture, the spinner, its caption, both coin stacks and the play
// button. The handles are filled in as the pieces are made, before the root is switched off.
void buildChallengePanel(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  auto& root = kit.overlay(menuRoot, "Challenge Panel", "panel.challenge", {960, 1500});
  refs->challengePanel = Ref<GameObject>(root);
  GameObject& panel = *root.child(0);
  auto& match = root.addComponent<ChallengeMatch>();
  Ref<ChallengeMatch> owner(match);
  for (int i = 1; i <= 12; ++i) match.opponentPictures.push_back("icons/" + std::to_string(i));

  // the player, "VS", and the opponent being searched for
  auto& you = kit.picture(panel, "You", "icons/1", {-260, 420}, {230, 230}, kCentre, false);
  refs->iconPlaces.emplace_back(you);
  auto& name = kit.text(panel, "YourName", "", {-260, 260}, {400, 60}, 40);
  name.gameObject().addComponent<PlayerNameLabel>();
  kit.label(panel, "Versus", "challenge.vs", {0, 420}, {200, 120}, 96, colours::kRed);
  kit.picture(panel, "OppFrame", "ui/button_round", {260, 420}, {250, 265}, kCentre, false);
  auto& opp = kit.picture(panel, "OppImage", "icons/2", {260, 430}, {220, 220}, kCentre, false);
  auto& searching = kit.picture(panel, "Searching", "ui/icon_wheel", {260, 430}, {170, 170}, kCentre, false);
  searching.addComponent<LoadingSpinner>();
  auto& caption = kit.label(panel, "Matching", "challenge.matching", {260, 260}, {400, 60}, 40);
  match.opponentImage = Ref<GameObject>(opp);
  match.searchAnimation = Ref<GameObject>(searching);
  match.searchCaption = Ref<GameObject>(caption.gameObject());

  // what is at stake, then what the winner takes
  auto& coin = kit.picture(panel, "coin", "ui/coin_stack", {0, 110}, {200, 166}, kCentre, false);
  kit.label(coin, "Text", "challenge.stake", {0, -110}, {600, 56}, 40);
  // Both stacks sit at (0, 110), the prize slightly larger at 250 x 208 against 200 x 166. The
  // handle stakeText points at the whole first stack and not at a label, so switching that object
  // also switches its caption child.
  auto& stakeToWin = kit.picture(panel, "coin20", "ui/coin_stack", {0, 110}, {250, 208}, kCentre, false);
  kit.label(stakeToWin, "Text", "challenge.prize", {0, -130}, {600, 56}, 40, colours::kInk);
  match.stakeText = Ref<GameObject>(coin);
  match.stakeToWin = Ref<GameObject>(stakeToWin);

  auto& stake = stakeRow(kit, panel, -200, owner);
  auto& play = kit.button(panel, "Play", "ui/button_primary", {0, -500}, {460, 160}, "panel.play", [refs] {
    if (SceneSwitcher* s = refs->scenes.get()) s->toMatchAgain();
  });
  match.playButton = Ref<engine::Button>(play);
  // the stake shown is the stake played: 100 at every opening
  auto& reset = root.addComponent<PanelReset>();
  // The show and hide lists stay empty because the panel has a single page, so PanelReset only
  // handles the stake here. Its resetStake flag writes 100 to MatchConfig and not just to the
  // label; otherwise a stake raised in an earlier visit would be carried into this one.
  reset.stakeText = Ref<engine::Text>(stake);
  reset.resetStake = true;
  kit.backButton(panel, [refs] { closePanel(refs, refs->challengePanel); });
  root.setActive(false);

  // The gate must already be in refs when this runs, otherwise the link is silently not made. Its
  // field is called computerPanel, yet what it receives here is the challenge panel's root.
  if (StakeGate* gate = refs->challengeGate.get()) gate->computerPanel = Ref<GameObject>(root);
}

// PLAY NOW over the online panel: the stake and size, then the search with its clock and cancel,
// and the computer offered once nobody came in time.
void buildQuickMatchPanel(const Kit& kit, GameObject& root, engine::Button& opener) {
  // The window is a child of the online overlay's root and is added after the other windows, so it
  // lies over them and disappears with the overlay.
  auto& window = kit.picture(root, "QuickMatchPanel", "ui/panel", {0, 0}, {960, 1400});
  window.getComponent<engine::Image>()->preserveAspect = false;
  auto& quick = window.addComponent<online::QuickMatchPanel>();
  Ref<online::QuickMatchPanel> quickRef(quick);
  auto& ribbon = kit.picture(window, "Header", "ui/panel_header", {0, 40}, {760, 170}, kTop, false);
  kit.label(ribbon, "Title", "online.quick_title", {0, 12}, {620, 110}, 56, colours::kLight);
  kit.picture(window, "Players", "ui/icon_users", {0, 430}, {170, 170}, kCentre, false);

  auto& choosing = kit.node(window, "Choosing", {0, 0}, {960, 1000});
  kit.label(choosing, "StakeTitle", "panel.stake", {0, 290}, {860, 70}, 46);
  // The array in QuickMatchPanel sets how many buttons are made, so kQuickMatchStakes needs at
  // least as many entries. Positions step by 280 from -280, which centres a row of three; another
  // count would need another starting x.
  for (size_t i = 0; i < quick.stakeButtons.size(); ++i) {
    const int coins = online::kQuickMatchStakes[i];
    auto& b = kit.button(choosing, "Stake" + std::to_string(coins), "ui/button_secondary",
                         {-280.0f + 280 * i, 180}, {260, 110}, "", [quickRef, coins] {
                           if (auto* q = quickRef.get()) q->chooseStake(coins);
                         });
    kit.text(b.gameObject(), "Caption", online::stakeLabel(coins), {0, 4}, {230, 80}, 48, colours::kLight);
    quick.stakeButtons[i] = Ref<engine::Button>(b);
  }
  kit.label(choosing, "SizeTitle", "panel.seats", {0, 50}, {860, 70}, 46);
  for (size_t i = 0; i < quick.sizeButtons.size(); ++i) {
    const int count = online::kQuickMatchSizes[i];
    quick.sizeButtons[i] = Ref<engine::Button>(kit.button(
        choosing, "Size" + std::to_string(count), "ui/button_secondary", {-180.0f + 360 * i, -60}, {320, 110},
        "seats." + std::to_string(count),
        [quickRef, count] {
          if (auto* q = quickRef.get()) q->chooseSize(count);
        },
        kCentre, 40));
  }
  quick.stakeText =
      Ref<engine::Text>(kit.text(choosing, "Stake", "", {0, -170}, {860, 56}, 38, colours::kInk));
  kit.button(
      choosing, "PlayNow", "ui/button_gold", {0, -330}, {600, 150}, "online.play_now",
      [quickRef] {
        if (auto* q = quickRef.get()) q->playNow();
      },
      kCentre, 48);

  // Choosing and Searching fill the same rectangle and are both left active here. Which one is
  // visible is up to QuickMatchPanel, which receives both handles below.
  auto& searching = kit.node(window, "Searching", {0, 0}, {960, 1000});
  quick.searchText =
      Ref<engine::Text>(kit.text(searching, "Looking", "", {0, 200}, {860, 80}, 48, colours::kInk));
  quick.searchStakeText =
      Ref<engine::Text>(kit.text(searching, "Stake", "", {0, 120}, {860, 56}, 34, colours::kInk));
  kit.button(
      searching, "Cancel", "ui/button_secondary", {0, 40}, {400, 140}, "online.cancel",
      [quickRef] {
        if (auto* q = quickRef.get()) q->cancel();
      },
      kCentre, 40);
  // Offer is a child of Searching, so hiding the search also hides the offer, while the offer can
  // still be switched on and off by itself during a search.
  auto& offer = kit.node(searching, "Offer", {0, -220}, {960, 400});
  quick.offerText =
      Ref<engine::Text>(kit.text(offer, "NoPlayers", "", {0, 80}, {860, 70}, 40, colours::kInk));
  kit.button(
      offer, "PlayComputer", "ui/button_gold", {0, -60}, {640, 150}, "online.play_computer",
      [quickRef] {
        if (auto* q = quickRef.get()) q->playComputer();
      },
      kCentre, 40);
  quick.choosing = Ref<GameObject>(choosing);
  quick.searching = Ref<GameObject>(searching);
  quick.offer = Ref<GameObject>(offer);
  // Hides just this window, so the online panel underneath stays open; closePanel would also bring
  // the menu bars back.
  kit.backButton(window, [w = Ref<GameObject>(window)] {
    if (GameObject* o = w.get()) o->setActive(false);
  });
  window.setActive(false);
  opener.addListener([w = Ref<GameObject>(window)] {
    if (GameObject* o = w.get()) o->setActive(true);
  });
}

// Shown by the online button until the lobby is joined: connecting, or no connection and RETRY.
void buildConnectionPanel(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  auto& root = kit.overlay(menuRoot, "Connection Panel", "panel.online", {960, 760});
  GameObject& panel = *root.child(0);
  auto& connection = root.addComponent<ConnectionPanel>();
  Ref<ConnectionPanel> connectionRef(connection);
  connection.status = Ref<engine::Text>(kit.text(panel, "Status", "", {0, 60}, {860, 90}, 50, colours::kInk));
  auto& retry = kit.button(
      panel, "Retry", "ui/button_primary", {0, -170}, {420, 150}, "online.retry",
      [connectionRef] {
        if (ConnectionPanel* c = connectionRef.get()) c->tryAgain();
      },
      kCentre, 44);
  connection.retry = Ref<GameObject>(retry.gameObject());
  retry.gameObject().setActive(false);
  Ref<GameObject> rootRef(root);
  kit.backButton(panel, [rootRef] {
    if (GameObject* r = rootRef.get()) r->setActive(false);
  });
  // The button manager learns of the panel here, so refs->buttons has to be filled before the
  // build; with an empty handle the link is skipped without a sign.
  if (MenuButtons* b = refs->buttons.get()) b->connection = connectionRef;
  root.setActive(false);
}

// Builds three windows under one root, the panel with the code, sizes and join field and two
// waiting windows, then adds the quick-match window over them. RoomPanels on the root gets handles
// to their controls, and the room buttons only call back into it.
void buildOnlinePanel(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  auto& root = kit.overlay(menuRoot, "Online Game Panel", "panel.online", {960, 1400});
  refs->onlinePanel = Ref<GameObject>(root);
  GameObject& panel = *root.child(0);
  root.addComponent<ModePanel>();
  auto& rooms = root.addComponent<online::RoomPanels>();
  Ref<online::RoomPanels> roomsRef(rooms);
  // strangers first: most matches start from PLAY NOW rather than a code passed by hand
  auto& playNow = kit.button(panel, "PlayNow", "ui/button_gold", {0, 460}, {600, 140}, "online.play_now",
                             nullptr, kCentre, 48);
  kit.label(panel, "CodeTitle", "online.code", {0, 280}, {860, 70}, 46);
  auto& code = kit.text(panel, "Code", "", {0, 180}, {600, 130}, 110, colours::kInk);
  code.gameObject().addComponent<RoomCodeLabel>();
  auto& share = kit.button(
      panel, "Share", "ui/button_primary", {0, 50}, {600, 130}, "online.invite",
      [refs] {
        if (MenuController* login = refs->login.get()) login->shareRoomCode();
      },
      kCentre, 44);
  // Child 0 is taken to be the caption, which is why the icon is added only afterwards. Moved to x
  // = 45 and narrowed to 460, the caption spans -185 to 275 and clears the icon, whose right edge
  // is at -225 + 38 = -187.
  share.gameObject().child(0)->transform().setLocalPosition({45, 4, 0});
  share.gameObject().child(0)->transform().setSize({460, 100});
  kit.picture(share.gameObject(), "Icon", "ui/icon_share", {-225, 6}, {76, 76}, kCentre, false);

  // the room this phone creates: for 2, 3 or 4 players, each putting in the stake shown
  for (int players = 2; players <= 4; ++players) {
    // The number is the end of the object name and of the caption key and, less 2, the slot and
    // the column. For 3 players that is Size3, seats.3, slot 1 and x = 0, so sizeButtons needs
    // three slots.
    const std::string name = std::to_string(players);
    auto& size = kit.button(
        panel, "Size" + name, "ui/button_secondary", {-280.0f + 280 * (players - 2), -75}, {260, 100},
        "seats." + name,
        [roomsRef, players] {
          if (auto* r = roomsRef.get()) r->chooseSize(players);
        },
        kCentre, 36);
    rooms.sizeButtons[players - 2] = Ref<engine::Button>(size);
  }
  rooms.stakeText =
      Ref<engine::Text>(kit.text(panel, "RoomStake", "", {0, -165}, {860, 56}, 34, colours::kInk));
  kit.label(panel, "JoinTitle", "online.join_title", {0, -250}, {860, 70}, 46);
  auto& input = kit.inputField(panel, "room_code", {0, -350}, {760, 120}, "0000", 56);
  input.characterLimit = 4;
  input.keyboard = engine::InputField::Keyboard::Digits;
  // rooms are made and joined through the online session; without one (a build or test
  // that plays offline) these stay closed
  auto& join = kit.button(
      panel, "Join", "ui/button_secondary", {-200, -490}, {360, 140}, "online.join",
      [roomsRef] {
        if (auto* r = roomsRef.get()) r->joinRoom();
      },
      kCentre, 40);
  auto& create = kit.button(
      panel, "Create", "ui/button_gold", {200, -490}, {360, 140}, "online.create",
      [roomsRef] {
        if (auto* r = roomsRef.get()) r->createRoom();
      },
      kCentre, 40);
  // Pointers are used because a braced list cannot hold references. The flag and the grey tint are
  // set separately, so code that opens a button later has to deal with both; RoomPanels receives
  // the three handles below.
  for (engine::Button* closed : {&join, &create, &playNow}) {
    closed->interactable = false;
    closed->gameObject().getComponent<engine::Image>()->color = {0.6f, 0.6f, 0.6f, 1};
  }
  auto& offlineNote = kit.label(panel, "Status", "online.status", {0, -610}, {860, 56}, 34);
  // the online user name (the online client fills it in)
  kit.text(panel, "OnlineName", "", {0, 355}, {600, 50}, 36).gameObject().addComponent<OnlineNameLabel>();
  kit.backButton(panel, [refs] { closePanel(refs, refs->onlinePanel); });

  // The two waiting panels over the create panel: the creator's, with the start button, and
  // the one of the friend who typed the code.
  auto waitingPanel = [&](const char* name, engine::Text*& roomCode, engine::Text*& count,
                          engine::Text*& waiting, engine::Text*& stake) {
    auto& window = kit.picture(root, name, "ui/panel", {0, 0}, {960, 1400});
    window.getComponent<engine::Image>()->preserveAspect = false;
    auto& ribbon = kit.picture(window, "Header", "ui/panel_header", {0, 40}, {760, 170}, kTop, false);
    kit.label(ribbon, "Title", "online.room", {0, 12}, {620, 110}, 64, colours::kLight);
    kit.picture(window, "Players", "ui/icon_users", {0, 430}, {170, 170}, kCentre, false);
    roomCode = &kit.text(window, "RoomCode", "", {0, 220}, {600, 130}, 110, colours::kInk);
    count = &kit.text(window, "PlayerCount", "", {0, 60}, {860, 70}, 46, colours::kInk);
    waiting = &kit.text(window, "Waiting", "", {0, -60}, {860, 70}, 38, colours::kInk);
    stake = &kit.text(window, "Stake", "", {0, -170}, {860, 56}, 34, colours::kInk);
    kit.button(
        window, "Leave", "ui/button_secondary", {0, -440}, {360, 150}, "online.leave",
        [roomsRef] {
          if (auto* r = roomsRef.get()) r->leaveRoom();
        },
        kCentre, 40);
    window.setActive(false);
    return &window;
  };
  // These pointers hold nothing until the two waitingPanel calls fill them through its reference
  // parameters, so the calls must stay ahead of Start and of the rooms assignments further down.
  engine::Text *createdCode, *createdCount, *createdWaiting, *createdStake, *joinedCode, *joinedCount,
      *joinedWaiting, *joinedStake;
  GameObject* created =
      waitingPanel("CreatedSuccessPanel", createdCode, createdCount, createdWaiting, createdStake);
  GameObject* joined =
      waitingPanel("JoinedSuccessPanel", joinedCode, joinedCount, joinedWaiting, joinedStake);
  // Leave is built centred for both windows and moved only in the creator's, to make room for
  // Start. At 360 wide, Leave covers -380 to -20 and Start 20 to 380. The lookup goes by name, so
  // the name given in waitingPanel must stay Leave.
  created->findChild("Leave")->transform().setLocalPosition({-200, -440, 0});
  auto& start = kit.button(
      *created, "Start", "ui/button_gold", {200, -440}, {360, 150}, "online.start",
      [roomsRef] {
        if (auto* r = roomsRef.get()) r->startMatch();
      },
      kCentre, 40);
  // createPanel is the inner panel picture and not the root: the waiting windows are children of
  // the root, so switching the root off would hide them as well.
  rooms.createPanel = Ref<GameObject>(panel);
  rooms.createdPanel = Ref<GameObject>(*created);
  rooms.joinedPanel = Ref<GameObject>(*joined);
  rooms.offlineNote = Ref<GameObject>(offlineNote.gameObject());
  rooms.codeField = Ref<engine::InputField>(input);
  rooms.joinButton = Ref<engine::Button>(join);
  rooms.createButton = Ref<engine::Button>(create);
  rooms.playNowButton = Ref<engine::Button>(playNow);
  rooms.startButton = Ref<engine::Button>(start);
  rooms.createdCode = Ref<engine::Text>(*createdCode);
  rooms.createdCount = Ref<engine::Text>(*createdCount);
  rooms.createdWaiting = Ref<engine::Text>(*createdWaiting);
  rooms.joinedCode = Ref<engine::Text>(*joinedCode);
  rooms.joinedCount = Ref<engine::Text>(*joinedCount);
  rooms.joinedWaiting = Ref<engine::Text>(*joinedWaiting);
  rooms.createdStake = Ref<engine::Text>(*createdStake);
  rooms.joinedStake = Ref<engine::Text>(*joinedStake);
  // Comes after the waiting windows so that quick match is the last child and lies on top. It also
  // adds the listener that opens it to playNow, which was made without an action.
  buildQuickMatchPanel(kit, root, playNow);
  root.setActive(false);
  buildConnectionPanel(kit, refs, menuRoot);
}

// Unlike the other mode panels this one is built without Kit::overlay. The window, child 0 of the
// root, carries the veil and the panel together, so one scale animation makes both grow as one.
void buildSnakePopup(const Kit& kit, const Refs& refs, GameObject& menuRoot) {
  // opened and closed by the panel animator: child 0 plays "computerPanel"
  auto& root = kit.node(menuRoot, "Snake Panel", {0, 0}, {1080, 1920});
  refs->snakePanel = Ref<GameObject>(root);
  auto& window = kit.node(root, "Window", {0, 0}, {1080, 1920});
  auto& anim = window.addComponent<engine::Animator>();
  anim.addState(animation::popupOpen,
                tween(animation::popupOpen, Property::Scale, {0, 0, 1}, {1, 1, 1}, 0.25f));
  anim.speed = 0;  // still until the first press opens it
  // The veil scales with the window, and at 4000 x 4000 it reaches well past the 1080 x 1920
  // reference, so wider or longer screens are covered up to that size. It keeps the default of
  // catching taps, so the menu below cannot be pressed through it.
  auto& veil = kit.picture(window, "Dim", "", {0, 0}, {4000, 4000});
  veil.getComponent<engine::Image>()->color = colours::kDim;
  auto& panel = kit.picture(window, "Panel", "ui/panel", {0, 0}, {960, 1200});
  panel.getComponent<engine::Image>()->preserveAspect = false;
  auto& ribbon = kit.picture(panel, "Header", "ui/panel_header", {0, 40}, {760, 170}, kTop, false);
  kit.label(ribbon, "Title", "panel.snakeladder", {0, 12}, {620, 110}, 60, colours::kLight);
  kit.picture(panel, "Board", "menu/snakeladder", {0, 220}, {560, 414}, kCentre, false);
  kit.button(panel, "TwoPlayers", "ui/button_primary", {0, -150}, {560, 160}, "snake.two", [refs] {
    if (MenuButtons* b = refs->buttons.get()) b->startSnakeLadder(false);
  });
  kit.button(panel, "VsComputer", "ui/button_secondary", {0, -350}, {560, 160}, "snake.computer", [refs] {
    if (MenuButtons* b = refs->buttons.get()) b->startSnakeLadder(true);
  });
  auto& close = kit.button(panel, "Close", "ui/close", {-40, -30}, {130, 140}, "",
                           [refs] {
                             PanelAnimator* animator = refs->panelAnimator.get();
                             // The popup closes through the panel animator and not through
                             // closePanel, so opening and closing stay with one object. snakePanel
                             // is tested as well because the call dereferences it.
                             if (animator && refs->snakePanel) animator->toggle(*refs->snakePanel);
                           },
                           {1.0f, 1.0f});
  root.addComponent<BackClosesPanel>().closeButton = Ref<engine::Button>(close);
  root.setActive(false);
}

}  // namespace

// Needs refs->mainMenu to be filled by an earlier builder, because it is dereferenced at once. The
// call order also sets the order of the panels as children of the main menu, and each builder
// leaves its panel switched off until something opens it.
void buildModePanels(const Kit& kit, const Refs& refs) {
  GameObject& menuRoot = *refs->mainMenu;
  buildLocalPanel(kit, refs, menuRoot);
  buildComputerPanel(kit, refs, menuRoot);
  buildChallengePanel(kit, refs, menuRoot);
  buildOnlinePanel(kit, refs, menuRoot);
  buildSnakePopup(kit, refs, menuRoot);
}

}  // namespace game::menu
