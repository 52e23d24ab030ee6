// The Snake-and-Ladder scene (build index 3): the board of 100 squares laid
// over the picture "snakeladder/board", its ladders and snakes, two dice,
// two tokens, the lives widget with its advert panel, the life-used notice,
// the win panel, the sound button and the four sound sources.
#include <string>

#include "engine/core/Animator.h"
#include "engine/core/Audio.h"
#include "engine/core/Physics.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/DataNames.h"
#include "game/scenes/Scenes.h"
#include "game/shell/menu/LocalizedText.h"
#include "game/shell/menu/PromoLinks.h"
#include "game/shell/menu/Promotion.h"
#include "game/snakeladder/AdvertForLife.h"
#include "game/snakeladder/BoardGrid.h"
#include "game/snakeladder/LifeUsedNotice.h"
#include "game/snakeladder/SnakeLadderBoard.h"
#include "game/snakeladder/SnakeLadderDice.h"
#include "game/snakeladder/SnakeLadderDiceRoll.h"
#include "game/snakeladder/SnakeLadderSound.h"
#include "game/snakeladder/SnakeLadderSquare.h"
#include "game/snakeladder/SnakeLadderToken.h"
#include "game/snakeladder/SnakeLadderTurns.h"
#include "game/snakeladder/SnakeLadderWinPanel.h"

namespace game {

namespace {

constexpr engine::Color kInkOnCream{0.25f, 0.18f, 0.1f, 1};  // text on the cream panels

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

// The ladders and snakes drawn on the board picture, as goesTo values.
// The snake from 66 ends on 42, the foot of the ladder to 63: a chain.
struct Jump {
  // Both are square numbers. A jump to a higher number is a ladder (4 to 25) and a jump to a lower
  // one a snake (27 to 5); the table marks the difference in no other way.
  int from, to;
};
// Each starting square may appear only once: buildBoard keeps one target per square, so a second
// entry for the same square would silently replace the first. Starting squares must also lie
// between 1 and 100, because they are used as array indices.
constexpr Jump kJumps[] = {
    {4, 25},  {13, 46}, {27, 5},  {33, 49}, {40, 3},  {42, 63}, {50, 69},
    {54, 31}, {62, 81}, {66, 42}, {74, 92}, {76, 58}, {89, 53}, {99, 78},
};

// The board fills the 5.7-unit-wide view: one cell is 0.57 units.
constexpr float kViewWidth = 5.700139f;
constexpr float kBoardWorld = 5.7f;
// World units covered by one pixel of the board picture. The picture's size and the squares'
// places both come from kBoardWorld, so they stay aligned when it changes.
constexpr float kUnitsPerPx = kBoardWorld / snakeladder::kBoardPx;
// Half the board is 2.85 units, so around this centre it covers y from -2.35 to 3.35 and leaves
// the strip below free for dice and tokens.
constexpr Vec3 kBoardCentre{0, 0.5f, 0};

// Fast enough that a walk of six and a chain of two jumps end well within
// the 1 s before the same token may roll again (the test measures it).
constexpr float kTokenSpeed = 6;
// The tokens wait off the board, 1.2 units under its lower edge. On the right side a token covers
// x from 2.1 to 2.6 and its dice from 0.675 to 1.725, so they do not touch and both stay inside
// the view's half width of 2.85.
constexpr Vec3 kBlueStart{-2.35f, -3.55f, 0};
constexpr Vec3 kYellowStart{2.35f, -3.55f, 0};
constexpr Vec3 kBlueDice{-1.2f, -3.55f, 0};
constexpr Vec3 kYellowDice{1.2f, -3.55f, 0};

// Seconds that one tumbling picture stays up; eight of them make a roll of 0.48 s.
constexpr float kRollFrame = 0.06f;
constexpr int kRollFrames = 8;  // twice through the four tumbling pictures

// The closing slash is needed because names are made by plain joining: "1" to "6" give the still
// faces, "roll1" to "roll4" the tumbling pictures.
const char* const kDiceSkin = "dice/classic/";

// The orders used in this scene are backdrop -10, board 0, dice back 2, dice face 3 and tokens 10
// and 11, so a token shows over whatever it crosses. The size is in world units, unlike the canvas
// units of the UI helpers below.
engine::SpriteRenderer& sprite(GameObject& obj, std::string name, Vec2 size, int order) {
  auto& sr = obj.addComponent<engine::SpriteRenderer>();
  sr.sprite = std::move(name);
  sr.size = size;
  sr.sortingOrder = order;
  return sr;
}

// Fits the view by width, so the whole board shows on any screen shape and only the visible height
// varies. The screen size is read once, while the scene is built.
void buildSnakeLadderCamera(World& world) {
  auto& cam = world.createObject("Main Camera");
  cam.setTag(tags::mainCamera);
  cam.transform().setLocalPosition({0, 0, -10});
  auto& camera = cam.addComponent<engine::Camera>();
  Vec2 screen = world.screenSize();
  // A width or height of zero would make the division useless, so a 9:16 portrait screen is
  // assumed instead.
  float aspect = screen.x > 0 && screen.y > 0 ? screen.x / screen.y : 0.5625f;
  // The orthographic size is half the view's height. At an aspect of 0.5625 it is 2.85 / 0.5625,
  // about 5.07, which is exactly half the height of the backdrop made in buildBoard.
  camera.orthographicSize = kViewWidth * 0.5f / aspect;
}

// Turns a square's centre from picture pixels into the board's local units. Pixels count from the
// top left corner with y going down, so half the board is taken off x while y is subtracted from
// half the board: pixel (0, 0) becomes (-2.85, 2.85).
Vec3 squareLocal(int n) {
  Vec2 px = snakeladder::squareCentrePx(n);
  return {(px.x - snakeladder::kBoardPx / 2) * kUnitsPerPx, (snakeladder::kBoardPx / 2 - px.y) * kUnitsPerPx,
          0};
}

// Squares are children of the board, so their local places hold wherever kBoardCentre puts it.
// They are appended in number order, which leaves square n at index n - 1 of objects.squares; code
// that looks squares up depends on that order.
void buildBoard(World& world, SnakeLadderBoard& objects) {
  auto& backdrop = world.createObject("Background");
  backdrop.transform().setLocalPosition({0, 0, 5});
  sprite(backdrop, "ui/background_match", {kViewWidth, kViewWidth * 1920.0f / 1080.0f}, -10);

  auto& board = world.createObject("Board");
  board.transform().setLocalPosition(kBoardCentre);
  auto& picture = world.createObject("BoardImage", &board);
  picture.transform().setLocalPosition({0, 0, 1});
  sprite(picture, "snakeladder/board", {kBoardWorld, kBoardWorld}, 0);

  // One slot more than there are squares, so that a square's own number is its index and slot 0
  // stays unused. Zero means no jump: square 40 gets 3, square 41 keeps 0.
  int gotoIndex[snakeladder::kSquareCount + 1] = {};
  for (const Jump& j : kJumps) gotoIndex[j.from] = j.to;
  for (int n = 1; n <= snakeladder::kSquareCount; ++n) {
    auto& square = world.createObject("Point (" + std::to_string(n) + ")", &board);
    square.transform().setLocalPosition(squareLocal(n));
    square.addComponent<SnakeLadderSquare>().goesTo = gotoIndex[n];
    objects.squares.emplace_back(square);
  }
}

// The two tokens get different orders so that one is plainly in front when they share a square:
// yellow (11) covers blue (10). At 0.5 units a token fits within a cell of 0.57.
GameObject& buildToken(World& world, const char* name, const char* picture, Vec3 start, int order) {
  auto& token = world.createObject(name);
  token.transform().setLocalPosition(start);
  sprite(token, picture, {0.5f, 0.5f}, order);
  auto& t = token.addComponent<SnakeLadderToken>();
  t.square = 1;
  t.speed = kTokenSpeed;
  // The token already counts as being on square 1 but is still standing at its start place beside
  // the board; this flag tells the two situations apart.
  t.onBoard = false;
  return token;
}

// Builds the tumble as a track of sprite changes. The clip's length counts all eight frames, so
// the last picture, set at 0.42 s, still gets its full 0.06 s before the clip ends at 0.48 s.
engine::AnimationClip snakeLadderRollClip() {
  engine::AnimationClip clip;
  clip.length = kRollFrame * kRollFrames;
  engine::AnimationTrack frames;
  frames.property = engine::AnimationTrack::Property::Sprite;
  for (int i = 1; i <= 4; ++i) frames.sprites.push_back(std::string(kDiceSkin) + "roll" + std::to_string(i));
  // A key's first number is an index into frames.sprites, counted from 0, while the picture names
  // count from 1. The keys run 0, 1, 2, 3, 0, 1, 2, 3, so key 5 shows "roll2".
  for (int k = 0; k < kRollFrames; ++k)
    frames.keys.push_back({kRollFrame * k, {static_cast<float>(k % 4), 0, 0, 0}});
  clip.tracks.push_back(std::move(frames));
  clip.endEvents.push_back("OnAnimFinished");  // the last frame hands the roll over
  return clip;
}

// The root carries the back, the tap area and the dice logic. Its two children share one place:
// the still face and the tumbling picture, which are meant to take turns. The token must exist
// beforehand, as the dice keeps a reference to it.
SnakeLadderDice& buildDice(World& world, const char* name, const char* back, Vec3 at, GameObject& token,
                           bool active) {
  auto& obj = world.createObject(name);
  obj.transform().setLocalPosition(at);
  sprite(obj, back, {1.05f, 1.05f}, 2);
  // The tap area matches the back's size, so the whole tile answers and not just the smaller face.
  engine::TriggerArea::box(obj, {1.05f, 1.05f});
  auto& dice = obj.addComponent<SnakeLadderDice>();

  auto& face = world.createObject("FrntImage", &obj);
  face.transform().setLocalPosition({0, 0, -0.1f});
  sprite(face, std::string(kDiceSkin) + "1", {0.75f, 0.75f}, 3);

  auto& rolling = world.createObject("Dice", &obj);
  rolling.transform().setLocalPosition({0, 0, -0.1f});
  sprite(rolling, std::string(kDiceSkin) + "roll1", {0.75f, 0.75f}, 3);
  rolling.addComponent<engine::Animator>().addState(SnakeLadderDiceRoll::kRollState, snakeLadderRollClip());
  // Dice and roll refer to each other: the roll needs its dice when the tumble is over, and the
  // dice needs the tumbling object to start it.
  rolling.addComponent<SnakeLadderDiceRoll>().dice = engine::Ref<SnakeLadderDice>(dice);
  // Off from the start, otherwise it would cover the still face, which has the same place, size
  // and sorting order.
  rolling.setActive(false);

  dice.rollAnimation = engine::Ref<GameObject>(rolling);
  dice.stillFace = engine::Ref<GameObject>(face);
  dice.token = engine::Ref<GameObject>(token);
  obj.setActive(active);
  return dice;
}

// Each sound gets a source and an object of its own under the sound behaviour's object, so the
// four clips are held separately and none has to be swapped in before playing.
void buildSounds(World& world, SnakeLadderSound& sound) {
  auto source = [&](const char* name, const char* clip) {
    auto& obj = world.createObject(name, &sound.gameObject());
    auto& src = obj.addComponent<engine::AudioSource>();
    src.clip = clip;
    return engine::Ref<engine::AudioSource>(src);
  };
  sound.rollSound = source("Dice", "sounds/dice");
  sound.stepSound = source("Move", "sounds/step");
  sound.snakeSound = source("cut", "sounds/cut");
  // Go by the fields here, not the object names: the object called "step" holds the ladder's
  // sound, while the sound of a step sits on "Move".
  sound.ladderSound = source("step", "sounds/sweep");
}

// ----- UI, in canvas units of a 1080 x 1920 portrait screen

GameObject& uiObject(World& world, std::string name, GameObject& parent, Vec2 at, Vec2 size,
                     Vec2 anchor = {0.5f, 0.5f}) {
  // The position is an offset from the anchor, which is a fraction of the parent's box with (0, 0)
  // at the lower left. With anchor {0, 1}, the place {200, -120} is 200 units in from the left
  // edge and 120 below the top.
  auto& obj = world.createObject(std::move(name), &parent);
  obj.transform().setAnchor(anchor);
  obj.transform().setLocalPosition({at.x, at.y, 0});
  obj.transform().setSize(size);
  return obj;
}

engine::Image& image(GameObject& obj, std::string name) {
  auto& img = obj.addComponent<engine::Image>();
  img.sprite = std::move(name);
  return img;
}

// The label starts at its parent's centre and in bold. Callers that want it elsewhere or in plain
// type change the returned text afterwards.
engine::Text& label(World& world, GameObject& parent, std::string name, std::string text, Vec2 size,
                    float fontSize) {
  auto& obj = uiObject(world, std::move(name), parent, {0, 0}, size);
  auto& t = obj.addComponent<engine::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.bold = true;
  return t;
}

// A label that follows the language: its text is the string table's for `key`.
engine::Text& localisedLabel(engine::Text& label, std::string key) {
  // The component goes on the label's own object, and the same label is returned so that the call
  // can wrap label() and still be styled by the caller.
  label.gameObject().addComponent<LocalizedText>().key = std::move(key);
  return label;
}

GameObject& button(World& world, GameObject& parent, std::string name, const char* picture, Vec2 at,
                   Vec2 size, std::function<void()> onClick) {
  auto& obj = uiObject(world, std::move(name), parent, at, size);
  image(obj, picture);
  obj.addComponent<engine::Button>().addListener(std::move(onClick));
  return obj;
}

// A plain dark veil over the whole screen, so a panel takes every tap.
GameObject& modalShade(World& world, GameObject& canvas, std::string name) {
  // At 4000 units a side the veil reaches well past the 1080 x 1920 canvas, so other screen shapes
  // show no uncovered edge. Panels are built as children of the returned object, so switching it
  // on or off takes veil and panel together.
  auto& shade = uiObject(world, std::move(name), canvas, {0, 0}, {4000, 4000});
  image(shade, "").color = {0, 0, 0, 0.6f};
  return shade;
}

// Calls a method of a scene behaviour by name when the button is tapped.
template <class T>
std::function<void()> callOn(T& behaviour, const char* method) {
  // The button holds a reference that can be tested, not a plain pointer, so a tap after the
  // behaviour is gone does nothing. The method name is kept as a bare pointer and must outlive the
  // button, which string literals do. It is looked up only on a tap, so renaming a method means
  // changing its name here too.
  engine::Ref<T> target(behaviour);
  return [target, method] {
    if (T* b = target.get()) b->callMethod(method);
  };
}

// Makes both the heart counter at the top left and the panel for gaining a life. The plus and
// WATCH buttons only call the manager by name; the close button alone works without it.
void buildLives(World& world, GameObject& canvas, SnakeLadderBoard& objects, SnakeLadderTurns& manager) {
  auto& widget = uiObject(world, "Lives", canvas, {200, -120}, {320, 160}, {0, 1});
  auto& heart = uiObject(world, "Heart", widget, {-70, 0}, {140, 140});
  image(heart, "ui/icon_heart");
  objects.livesText = engine::Ref<engine::Text>(label(world, heart, "PlusIconText", "0", {140, 140}, 52));
  button(world, widget, "PlusIcon", "ui/icon_plus", {80, 0}, {120, 120}, callOn(manager, "OnclickPlusIcon"));

  auto& panelRoot = modalShade(world, canvas, "AddPlusIcon");
  auto& panel = uiObject(world, "Panel", panelRoot, {0, 0}, {900, 620});
  image(panel, "ui/panel_small");
  // The panel's top edge is 310 above its centre, so a header 170 high placed at 290 reaches from
  // 205 to 375 and straddles that edge.
  auto& header = uiObject(world, "Header", panel, {0, 290}, {760, 170});
  image(header, "ui/panel_header");
  localisedLabel(label(world, header, "Title", "EXTRA LIFE", {620, 112}, 64), "sl.life.title");
  auto& body = localisedLabel(label(world, panel, "Message", "A life keeps you off a snake.", {800, 200}, 48),
                              "sl.life.text");
  body.gameObject().transform().setLocalPosition({0, 60, 0});
  body.color = kInkOnCream;
  auto& watch = button(world, panel, "WatchButton", "ui/button_primary", {0, -170}, {460, 160},
                       callOn(manager, "OnclickWatchAdd"));
  localisedLabel(label(world, watch, "Label", "WATCH", {400, 130}, 56), "sl.life.watch");
  // the player may want no life at all
  engine::Ref<GameObject> root(panelRoot);
  button(world, panel, "CloseButton", "ui/close", {400, 280}, {150, 160}, [root] {
    if (GameObject* o = root.get()) o->setActive(false);
  });
  panelRoot.setActive(false);
  // Despite the field's name this is the whole panel with its veil, not the plus button.
  objects.addLifeButton = root;
}

// The house advert WATCH stands for: one of the maker's games, with a way to it; its close button
// shows once it has been watched, and then closing it stores a life (AdvertForLife).
void buildHouseAdvert(World& world, GameObject& canvas, SnakeLadderBoard& objects) {
  auto& root = modalShade(world, canvas, "HouseAdvert");
  auto& panel = uiObject(world, "Panel", root, {0, 0}, {960, 1300});
  image(panel, "ui/panel");
  auto& featured =
      localisedLabel(label(world, panel, "Featured", "FROM OUR STUDIO", {860, 60}, 40), "ad.featured");
  featured.gameObject().transform().setLocalPosition({0, 540, 0});
  featured.color = kInkOnCream;
  auto& advert = root.addComponent<GameAdvert>();
  auto& icon = uiObject(world, "Icon", panel, {0, 220}, {620, 500});
  advert.icon = engine::Ref<engine::Image>(image(icon, "menu/logo"));
  icon.getComponent<engine::Image>()->preserveAspect = true;
  // Pictures are added in the order of kAdvertEntries, so a position in advert.icons stands for
  // the same position in that list. The two must keep the same order.
  for (std::size_t entry : promo::kAdvertEntries) advert.icons.emplace_back(promo::kGames[entry].picture);
  auto& title = label(world, panel, "Title", "", {860, 90}, 64);
  title.gameObject().transform().setLocalPosition({0, -100, 0});
  title.color = kInkOnCream;
  advert.title = engine::Ref<engine::Text>(title);
  auto& words = label(world, panel, "_Disc", "", {860, 70}, 42);
  words.gameObject().transform().setLocalPosition({0, -200, 0});
  words.bold = false;
  words.color = kInkOnCream;
  advert.descriptionText = engine::Ref<engine::Text>(words);
  engine::Ref<GameAdvert> owner(advert);
  auto& play = button(world, panel, "PlayNow", "ui/button_primary", {0, -400}, {520, 170}, [owner] {
    if (GameAdvert* a = owner.get()) a->openAdvertLink();
  });
  localisedLabel(label(world, play, "Label", "PLAY NOW", {460, 130}, 56), "ad.play");
  engine::Ref<GameObject> self(root);
  auto& close = button(world, panel, "Close", "ui/close", {420, 590}, {130, 140}, [self] {
    if (GameObject* o = self.get()) o->setActive(false);
  });
  // Sits on the root beside GameAdvert, so both go on and off with the panel. It is given the
  // close button's object because that button's visibility is its concern.
  root.addComponent<AdvertForLife>().closeButton = engine::Ref<GameObject>(close);
  root.setActive(false);
  objects.houseAdvert = engine::Ref<GameObject>(root);
}

// Built without a veil, unlike the panels, so the game stays visible and playable around it. Its
// text starts empty and it stays off until it is needed.
void buildLifeUsedNotice(World& world, GameObject& canvas, SnakeLadderBoard& objects) {
  auto& notice = uiObject(world, "LifeUsedPopup", canvas, {0, 520}, {700, 180});
  image(notice, "ui/notice").raycastTarget = false;  // informs only: the dice stay tappable
  label(world, notice, "Text", "", {620, 150}, 54);
  notice.addComponent<LifeUsedNotice>();
  notice.setActive(false);
  objects.lifeUsedNotice = engine::Ref<GameObject>(notice);
}

// Neither button hides the panel itself; each one only calls the manager. The title starts empty
// and is handed to SnakeLadderWinPanel, which sits on the root.
void buildWinPanel(World& world, GameObject& canvas, SnakeLadderBoard& objects, SnakeLadderTurns& manager) {
  auto& root = modalShade(world, canvas, "WinPanel");
  auto& panel = uiObject(world, "Panel", root, {0, 0}, {900, 620});
  image(panel, "ui/panel_small");
  auto& title = label(world, panel, "WinText", "", {820, 200}, 64);
  title.gameObject().transform().setLocalPosition({0, 130, 0});
  title.color = kInkOnCream;
  root.addComponent<SnakeLadderWinPanel>().label = engine::Ref<engine::Text>(title);
  auto& again = button(world, panel, "NewGame", "ui/button_primary", {-220, -150}, {400, 140},
                       callOn(manager, "OnClickNewGame"));
  localisedLabel(label(world, again, "Label", "NEW GAME", {360, 120}, 48), "sl.newgame");
  auto& exit =
      button(world, panel, "Exit", "ui/button_danger", {220, -150}, {400, 140}, callOn(manager, "OnAppExit"));
  localisedLabel(label(world, exit, "Label", "EXIT", {360, 120}, 48), "sl.exit");
  root.setActive(false);
  objects.winPanel = engine::Ref<GameObject>(root);
}

// A way out in the middle of a game: the leave button and the back key open the question.
void buildLeavePanel(World& world, GameObject& canvas, SnakeLadderBoard& objects, SnakeLadderTurns& manager) {
  // LEAVE goes through the same OnAppExit as the win panel's EXIT, so a change to that method
  // affects both. STAY only hides the panel.
  auto& root = modalShade(world, canvas, "LeavePanel");
  auto& panel = uiObject(world, "Panel", root, {0, 0}, {900, 620});
  image(panel, "ui/panel_small");
  auto& title =
      localisedLabel(label(world, panel, "Title", "Leave the game?", {820, 200}, 64), "sl.leave.title");
  title.gameObject().transform().setLocalPosition({0, 130, 0});
  title.color = kInkOnCream;
  auto& yes =
      button(world, panel, "Yes", "ui/button_danger", {-220, -150}, {400, 140}, callOn(manager, "OnAppExit"));
  localisedLabel(label(world, yes, "Label", "LEAVE", {360, 120}, 48), "sl.leave.yes");
  engine::Ref<GameObject> self(root);
  auto& no = button(world, panel, "No", "ui/button_secondary", {220, -150}, {400, 140}, [self] {
    if (GameObject* o = self.get()) o->setActive(false);
  });
  localisedLabel(label(world, no, "Label", "STAY", {360, 120}, 48), "sl.leave.no");
  root.setActive(false);
  objects.leavePanel = self;
  auto& leave = button(world, canvas, "LeaveButton", "ui/back", {-300, -120}, {150, 150}, [self] {
    if (GameObject* o = self.get()) o->setActive(true);
  });
  // button() takes no anchor, so it is set afterwards and the offset then counts from the top
  // right corner. The button covers 375 to 225 units in from the right edge and the sound button
  // 195 to 45, which leaves 30 between them.
  leave.transform().setAnchor({1, 1});
  leave.setSiblingIndex(0);  // under every panel
}

// Both faces lie at the same spot on the button and are handed to the sound behaviour, which needs
// the pair to show the current state. They ignore taps so that the button beneath receives them.
void buildSoundButton(World& world, GameObject& canvas, SnakeLadderSound& sound) {
  auto& b = button(world, canvas, "SoundButton", "ui/button_round_blue", {-120, -120}, {150, 160},
                   callOn(sound, "OnclickSoundMute"));
  b.transform().setAnchor({1, 1});
  auto face = [&](const char* name, const char* picture) {
    auto& obj = uiObject(world, name, b, {0, 6}, {110, 110});
    image(obj, picture).raycastTarget = false;
    return engine::Ref<GameObject>(obj);
  };
  sound.onFace = face("On", "ui/icon_sound");
  sound.offFace = face("Off", "ui/icon_sound_off");
}

}  // namespace

// The order of the steps matters. The board component comes first because the other builders fill
// in its references; the tokens come before the dice that point to them; the manager and the sound
// come before the canvas whose buttons call them. References to these components are held while
// more objects are created, so the world must not move existing ones.
void buildSnakeLadderScene(World& world) {
  buildSnakeLadderCamera(world);
  auto& objectsObj = world.createObject("Objects");
  auto& objects = objectsObj.addComponent<SnakeLadderBoard>();
  // The face for a roll of p pips ends up at index p - 1.
  for (int pips = 1; pips <= 6; ++pips)
    objects.faceSprites.push_back(std::string(kDiceSkin) + std::to_string(pips));

  buildBoard(world, objects);
  auto& blueToken = buildToken(world, "1", "snakeladder/token1", kBlueStart, 10);
  auto& yellowToken = buildToken(world, "2", "snakeladder/token2", kYellowStart, 11);
  // Blue becomes index 0 and yellow index 1 of objects.dice. Only blue's dice starts active, so
  // blue opens the game.
  objects.dice.emplace_back(buildDice(world, "BlueDice", "dice/back/blue", kBlueDice, blueToken, true));
  objects.dice.emplace_back(
      buildDice(world, "YellowDice", "dice/back/yellow", kYellowDice, yellowToken, false));

  auto& manager = world.createObject("SL_GameManager").addComponent<SnakeLadderTurns>();
  auto& sound = world.createObject("SL_sound").addComponent<SnakeLadderSound>();
  buildSounds(world, sound);

  auto& canvas = world.createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  auto& title =
      localisedLabel(label(world, canvas, "Text3D", "SNAKE AND LADDER", {700, 120}, 60), "sl.title");
  title.gameObject().transform().setAnchor({0.5f, 1});
  title.gameObject().transform().setLocalPosition({0, -260, 0});
  buildLives(world, canvas, objects, manager);
  buildHouseAdvert(world, canvas, objects);
  buildSoundButton(world, canvas, sound);
  buildLifeUsedNotice(world, canvas, objects);
  buildWinPanel(world, canvas, objects, manager);
  buildLeavePanel(world, canvas, objects, manager);
}

}  // namespace game
