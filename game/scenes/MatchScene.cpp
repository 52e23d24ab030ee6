// The offline match scene (build index 1): the board with its 76 squares and
// safe squares, four token groups, four dice around the board, the match
// controller and set-up, the sound player, and the panels over the board.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Animator.h"
#include "engine/core/Audio.h"
#include "engine/core/Physics.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/DataNames.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"
#include "game/ludo/Dice.h"
#include "game/ludo/MatchExtras.h"
#include "game/ludo/MatchSetup.h"
#include "game/ludo/SafeSquare.h"
#include "game/ludo/Seats.h"
#include "game/ludo/Token.h"
#include "game/ludo/TokenCentre.h"
#include "game/ludo/TurnController.h"
#include "game/online/OnlineSession.h"
#include "game/online/chat/ChatPanel.h"
#include "game/online/match/OnlineSeats.h"
#include "game/profile/OpponentIcon.h"
#include "game/profile/PlayerIcon.h"
#include "game/scenes/BoardGeometry.h"
#include "game/scenes/MatchSceneParts.h"
#include "game/scenes/Scenes.h"
#include "game/shell/BackgroundMusic.h"
#include "game/shell/BoardNotice.h"
#include "game/shell/SoundPlayer.h"

namespace game {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

engine::SpriteRenderer& addSprite(GameObject& obj, std::string name, engine::Vec2 size, int order) {
  auto& sr = obj.addComponent<engine::SpriteRenderer>();
  sr.sprite = std::move(name);
  sr.size = size;
  sr.sortingOrder = order;
  return sr;
}

namespace {

// ------------------------------------------------------------------ tuning

// Sizes of pictures the art's catalogue gives (assets/ART.md) are in units of
// its 5.6-unit board, scaled to ours.
constexpr float kArtScale = board::kBoardWidth / 5.6f;
constexpr float kTokenSize =
    1.2f * board::kCell / kTokenScale;           // 1.2 cells, in the token's own (scaled) units
constexpr float kDiceFace = 0.75f * kArtScale;   // catalogue: dice faces 0.75 u
constexpr float kDicePlate = 1.05f * kArtScale;  // catalogue: dice plates 1.05 u
constexpr engine::Vec2 kBadgeSize = {0.9f * kArtScale, 1.05f * kArtScale};  // catalogue: badges 0.9 x 1.05 u
constexpr float kTrailMarkSize = 0.28f * kArtScale;                         // catalogue: trail marks 0.28 u
// A yard is 6 cells; its highlight spans 7 so it rims the yard (280 board px).
constexpr float kHighlightSize = 7 * board::kCell;

// The dice's roll: the catalogue's tumbling frames (~0.06 s each, assets/ART.md)
// loop until just before the rolled face shows at 0.5 s; the clip lasts 0.6 s.
constexpr float kRollFrameTime = 0.06f;
constexpr float kRollTumbleEnds = 0.49f;
constexpr float kRollFaceShows = 0.5f;
constexpr float kRollLength = 0.6f;
// A token that may move blinks: full to 45% and back, once every 0.6 s.
constexpr float kTokenBlinkPeriod = 0.6f;
constexpr float kTokenBlinkFaintest = 0.45f;

// Sizes chosen by eye on the 540x960 portrait window, in world units.
constexpr float kCentreStarSize = 0.5f;      // the star over the home triangle
constexpr float kAvatarSize = 0.7f;          // a seat's picture in the middle of its yard
constexpr float kBannerPictureSize = 0.45f;  // the player's and the computer's token above the board
constexpr float kBannerRobotSize = 0.4f;
constexpr float kBannerSideOffset = 0.7f;  // either side of the robot between them
constexpr float kBannerHeight = 4.45f;     // above the top dice row (3.7) and below the screen's edge
constexpr int kPlayerIcons = 12;           // the icons the profile offers (assets/icons/1..12)
// the last roll's small face beside a dice, toward the middle of the screen
constexpr float kLastRollSize = 0.38f;  // one board cell
constexpr float kLastRollOffset = 0.85f;

// Depths: smaller is nearer the viewer. The camera looks from in front of
// everything; the board lies behind the tokens (0); a highlight and the
// picture lie behind a yard's tokens, the place badge in front of them.
constexpr float kCameraDepth = -5;
constexpr float kBoardDepth = 1;
constexpr float kHighlightDepth = 0.5f;
constexpr float kAvatarDepth = 0.4f;
constexpr float kBadgeDepth = -0.5f;
// A point far up the screen in the camera's frame: of two tokens that overlap,
// the one farther from it (lower on the screen) is drawn over the other,
// whatever the turn of the view.
constexpr float kTopMarkHeight = 20;

// Where the pretended opponent's emoji answers show, in canvas units: over its dice, top right.
constexpr engine::Vec2 kOpponentEmojiAt = {260, 660};

// Sorting orders: a place badge over every token; the banner over the board's pictures.
constexpr int kBadgeOrder = 20;
constexpr int kBannerOrder = 5;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// ------------------------------------------------------------------ the board

std::vector<Ref<GameObject>> buildSquares(engine::World& world) {
  auto& root = world.createObject("Squares");
  std::vector<Ref<GameObject>> points;
  for (int i = 0; i <= board::kSquares; ++i) {
    auto& p = world.createObject("Square " + std::to_string(i), &root);
    p.transform().setLocalPosition(i == 0 ? Vec3{} : board::squarePosition(i));
    points.emplace_back(p);
  }
  for (int sq : board::kSafeSquares) {
    GameObject& square = *points[sq];
    auto& safe = world.createObject(fmtSpread(board::kSpread), &square);
    safe.setTag(board::spreadsAlongX(sq) ? tags::spreadAlongX : tags::spreadAlongY);
    engine::TriggerArea::box(safe, {board::kCell, board::kCell});
    safe.addComponent<SafeSquare>();
  }
  return points;
}

// The template of a token's centre area, copied under each token when it wakes.
GameObject& buildCenterCollision(engine::World& world, GameObject* parent) {
  auto& area = world.createObject("centerCollision", parent);
  area.setTag(tags::tokenCentre);
  engine::TriggerArea::circle(area, 0.25f);
  area.addComponent<TokenCentre>();
  return area;
}

engine::Animator& tokenAnimator(GameObject& token) {
  auto& anim = token.addComponent<engine::Animator>();
  engine::AnimationClip idle;
  idle.length = 1;
  idle.loop = true;
  idle.tracks.push_back({"", engine::AnimationTrack::Property::Color, {{0, {1, 1, 1, 1}}}, {}});
  engine::AnimationClip blink;
  blink.length = kTokenBlinkPeriod;
  blink.loop = true;
  blink.tracks.push_back({"",
                          engine::AnimationTrack::Property::Color,
                          {{0, {1, 1, 1, 1}},
                           {kTokenBlinkPeriod / 2, {1, 1, 1, kTokenBlinkFaintest}},
                           {kTokenBlinkPeriod, {1, 1, 1, 1}}},
                          {}});
  anim.addState("Idle", idle);
  anim.addState("Blink", blink);
  anim.addTransition({"Idle", "Blink", {{engine::AnimatorCondition::Op::Equals, animation::mark, 1}}, false});
  anim.addTransition({"Blink", "Idle", {{engine::AnimatorCondition::Op::Equals, animation::mark, 0}}, false});
  anim.setInteger(animation::mark, 0);
  return anim;
}

// An online group's tokens carry no offline token behaviour: the online match moves them.
GameObject& buildGroup(engine::World& world, const std::string& colour, std::vector<Ref<GameObject>>& tokens,
                       bool online) {
  auto& group = world.createObject(colour);
  const auto spots = board::yardSpots(colour);
  for (const auto& spot : spots) {
    auto& token = world.createObject(ludo::tokenName(colour), &group);
    token.setTag(tags::token);
    token.transform().setLocalPosition(board::toWorld(spot));
    // drawn 1.2 cells wide once the token takes its scale
    addSprite(token, art::tokenSprite(1, colour), {kTokenSize, kTokenSize}, 2);
    engine::TriggerArea::circle(token, 0.85f);
    tokenAnimator(token);
    auto& trail = token.addComponent<engine::TrailRenderer>();
    trail.time = 0;  // switched off: walks leave trail marks instead
    if (online) {
      token.transform().setLocalScale({kTokenScale, kTokenScale, kTokenScale});
    } else {
      auto& c = token.addComponent<Token>();
      for (int skin = 1; skin <= art::kTokenSkins; ++skin)
        c.skinSprites.push_back(art::tokenSprite(skin, colour));
    }
    auto& shadow = world.createObject("Shadow", &token);
    shadow.transform().setLocalPosition({0, -0.6f, 0.01f});
    auto& mark = world.createObject("Mark", &token);  // hidden by the set-up
    addSprite(mark, "effects/star", {kDiceFace, kDiceFace}, 3);
    tokens.emplace_back(token);
  }
  return group;
}

// ------------------------------------------------------------------ dice

// Dice places by screen position, relative to the camera: 0 bottom-right,
// 1 bottom-left (always the main player's), 2 top-left, 3 top-right.
constexpr std::array<engine::Vec2, 4> kDiceSpots = {
    {{2.0f, -3.7f}, {-2.0f, -3.7f}, {-2.0f, 3.7f}, {2.0f, 3.7f}}};

engine::AnimationClip rollClip() {
  engine::AnimationClip clip;
  clip.length = kRollLength;
  engine::AnimationTrack frames{"", engine::AnimationTrack::Property::Sprite, {}, {}};
  for (int i = 0; i < 4; ++i) frames.sprites.push_back(art::diceSkin(1) + "/roll" + std::to_string(i + 1));
  // the tumbling frames loop until the face shows
  for (int i = 0; i < 8; ++i)
    frames.keys.push_back({kRollFrameTime * static_cast<float>(i), {static_cast<float>(i % 4), 0, 0, 0}});
  clip.tracks.push_back(frames);
  clip.tracks.push_back({"",
                         engine::AnimationTrack::Property::Color,
                         {{0, {1, 1, 1, 1}}, {kRollTumbleEnds, {1, 1, 1, 1}}, {kRollFaceShows, {1, 1, 1, 0}}},
                         {}});
  // the rolled face (the third face child) appears as the tumbling ends
  clip.tracks.push_back({"3",
                         engine::AnimationTrack::Property::Active,
                         {{0, {0}}, {kRollTumbleEnds, {0}}, {kRollFaceShows, {1}}},
                         {}});
  return clip;
}

GameObject& buildDice(engine::World& world, GameObject& camera, int position,
                      engine::SpriteRenderer*& upDice) {
  const engine::Vec2 at = kDiceSpots[position];
  auto& back = world.createObject("DiceBack", &camera);
  back.transform().setLocalPosition({at.x, at.y, 0.5f});
  addSprite(back, "dice/back/plain", {kDicePlate, kDicePlate}, 0);

  auto& up = world.createObject("UpDice", &camera);
  up.transform().setLocalPosition({at.x + (at.x > 0 ? -kLastRollOffset : kLastRollOffset), at.y, 0.2f});
  upDice = &addSprite(up, "", {kLastRollSize, kLastRollSize}, 1);
  upDice->enabled = false;

  auto& dice = world.createObject("Dice", &camera);
  dice.transform().setLocalPosition({at.x, at.y, 0});
  auto& d = dice.addComponent<Dice>();
  d.lowestRoll = 1;
  d.rollLimit = 7;
  d.lastValueFace = Ref<engine::SpriteRenderer>(upDice);
  auto& body = world.createObject(objects::activeDiceBody, &dice);
  body.addComponent<DiceBody>();
  body.addComponent<DiceLayout>();
  engine::TriggerArea::box(body, {kDicePlate, kDicePlate});
  world.createObject("Shadow", &body);
  auto& ready = world.createObject("Ready", &body);
  addSprite(ready, "dice/ready", {kDicePlate, kDicePlate}, 2);
  ready.setActive(false);
  auto& roll = world.createObject("Roll", &body);
  addSprite(roll, art::diceSkin(1) + "/roll1", {kDiceFace, kDiceFace}, 3);
  roll.addComponent<engine::Animator>().addState("Roll", rollClip());
  for (int f = 1; f <= 6; ++f) {
    auto& face = world.createObject(std::to_string(f), &roll);
    addSprite(face, "", {kDiceFace, kDiceFace}, 4);
    face.setActive(false);
  }
  roll.setActive(false);
  auto& idle = world.createObject("Idle", &body);
  addSprite(idle, "", {kDiceFace, kDiceFace}, 3);
  for (int i = 1; i <= 5; ++i) {
    auto& deco = world.createObject("Spark " + std::to_string(i), &body);
    addSprite(deco, "effects/spark", {0.3f, 0.3f}, 5);
    deco.setActive(false);
  }
  dice.setActive(false);  // the turn controller shows the current seat's dice
  return dice;
}

// ------------------------------------------------------------------ sound

Ref<engine::AudioSource> source(engine::World& world, GameObject& parent, const std::string& field,
                                const std::string& clip) {
  auto& obj = world.createObject("Sound " + field, &parent);
  auto& src = obj.addComponent<engine::AudioSource>();
  src.clip = "sounds/" + clip;
  return Ref<engine::AudioSource>(src);
}

void buildSound(engine::World& world) {
  auto& obj = world.createObject("SoundManager");
  auto& sm = obj.addComponent<SoundPlayer>();
  sm.stepSound = source(world, obj, "moveSound", "step");
  source(world, obj, "MovebleTrue", "moveble");
  source(world, obj, "trnSound", "step");
  sm.diceSound = source(world, obj, "Dice", "dice");
  sm.clickSound = source(world, obj, "click", "click");
  sm.sweepSound = source(world, obj, "sweap", "sweep");
  sm.homeSound = source(world, obj, "Home", "home");
  sm.captureSound = source(world, obj, "Cut", "cut");
  sm.coinsSound = source(world, obj, "coinCol", "coins");
  sm.winSound = source(world, obj, "Win", "win");
  sm.messageSound = source(world, obj, "MessageSound", "message");
  sm.spinSound = source(world, obj, "spin", "spin");
  sm.crowdSound = source(world, obj, "crowd", "crowd");

  auto& music = world.createObject("Music");
  auto& src = music.addComponent<engine::AudioSource>();
  src.clip = "sounds/music";
  src.loop = true;
  music.addComponent<BackgroundMusic>();
}

// ------------------------------------------------------------------ the scene, section by section

// What one section builds and a later one wires up.
struct MatchParts {
  Ref<GameObject> camera, center;
  std::array<Ref<GameObject>, 3> boards;
  std::vector<Ref<GameObject>> squares;
  std::array<Ref<GameObject>, 4> highlights, avatars, groups, trailTemplates, dice, diceBacks;
  std::array<Ref<engine::SpriteRenderer>, 4> badges;
  std::vector<Ref<GameObject>> tokens;
};

// The camera, and what stays in place on screen whatever the turn of the view.
GameObject& buildCamera(engine::World& world) {
  auto& cam = world.createObject("Main Camera");
  cam.setTag(tags::mainCamera);
  cam.transform().setLocalPosition({0, 0, kCameraDepth});
  cam.addComponent<engine::Camera>();
  cam.addComponent<CameraFit>();
  auto& top = world.createObject(objects::screenTop, &cam);
  top.transform().setLocalPosition({0, kTopMarkHeight, 0});
  return cam;
}

// The board pictures, all hidden until the set-up shows the chosen skin.
void buildBoardPictures(engine::World& world, MatchParts& parts) {
  auto& boardRoot = world.createObject("Board");
  boardRoot.transform().setLocalPosition({0, 0, kBoardDepth});
  for (int skin = 1; skin <= 3; ++skin) {
    auto& pic = world.createObject("Board " + std::to_string(skin), &boardRoot);
    addSprite(pic, art::boardSprite(skin), {board::kBoardWidth, board::kBoardWidth}, 0);
    pic.setActive(false);
    parts.boards[skin - 1] = Ref<GameObject>(pic);
  }
  auto& center = world.createObject("Center", &boardRoot);
  addSprite(center, "effects/star", {kCentreStarSize, kCentreStarSize}, 1);
  parts.center = Ref<GameObject>(center);
}

// Against the computer the player's picture shows the player's own icon and
// every computer seat a different one drawn at random (in a stake match the
// pretended opponent's picture); people at one phone keep the seat avatars.
void buildSeatIcons(engine::World& world, GameObject& yards, const MatchParts& parts) {
  if (MatchConfig::mode != GameMode::Bot && MatchConfig::mode != GameMode::Challenge) return;
  int mainSeat = seatOf(MatchConfig::mainColour);
  auto& icons = world.createObject("PlayerIcons", &yards);
  auto& own = icons.addComponent<PlayerIcon>();
  for (int i = 1; i <= kPlayerIcons; ++i) own.iconSprites.push_back("icons/" + std::to_string(i));
  for (int s = 1; s <= 4; ++s) {
    if (s == mainSeat)
      own.iconPlaces.push_back(parts.avatars[s - 1]);
    else
      parts.avatars[s - 1]->addComponent<OpponentIcon>().userIcon = Ref<PlayerIcon>(own);
  }
}

// Around the yards: turn highlights, player pictures, place badges.
void buildYards(engine::World& world, MatchParts& parts) {
  auto& decor = world.createObject("Yards");
  for (int s = 1; s <= 4; ++s) {
    const std::string colour = ludo::colourOfSeat(s);
    const Vec3 middle = board::toWorld(board::yardCentre(colour));
    auto& hl = world.createObject(colour + "Blink", &decor);
    hl.transform().setLocalPosition(middle + Vec3{0, 0, kHighlightDepth});
    addSprite(hl, "highlights/" + lower(colour), {kHighlightSize, kHighlightSize}, 1);
    hl.setActive(false);
    parts.highlights[s - 1] = Ref<GameObject>(hl);
    auto& pic = world.createObject("Avatar " + colour, &decor);
    pic.transform().setLocalPosition(middle + Vec3{0, 0, kAvatarDepth});
    addSprite(pic, "avatars/" + std::to_string(s), {kAvatarSize, kAvatarSize}, 1);
    parts.avatars[s - 1] = Ref<GameObject>(pic);
    auto& badge = world.createObject("Badge " + colour, &decor);
    badge.transform().setLocalPosition(middle + Vec3{0, 0, kBadgeDepth});
    auto& br = addSprite(badge, "", kBadgeSize, kBadgeOrder);
    br.enabled = false;
    parts.badges[s - 1] = Ref<engine::SpriteRenderer>(br);
  }
  buildSeatIcons(world, decor, parts);
}

// Every colour's tokens; an online match hides the seats its room does not play.
void buildTokens(engine::World& world, MatchParts& parts, bool online) {
  for (int s = 1; s <= 4; ++s)
    parts.groups[s - 1] = Ref<GameObject>(buildGroup(world, ludo::colourOfSeat(s), parts.tokens, online));
}

// A challenge match's pretended opponent answers emoji; local and computer games have none.
void buildOfflineEmoji(engine::World& world) {
  GameObject* canvas = world.findByPath("Canvas");
  if (!canvas) return;
  auto& answerPlace = world.createObject("OpponentEmoji", canvas);
  answerPlace.transform().setLocalPosition({kOpponentEmojiAt.x, kOpponentEmojiAt.y, 0});
  const auto mode = MatchConfig::mode == GameMode::Challenge ? online::EmojiMode::PretendedOpponent
                                                             : online::EmojiMode::Removed;
  buildEmojiButtons(world, *canvas, mode, nullptr, &answerPlace);
}

// One trail mark per colour, a template: only its copies appear.
void buildTrails(engine::World& world, MatchParts& parts) {
  auto& trails = world.createObject("Trails");
  for (int s = 1; s <= 4; ++s) {
    const std::string colour = ludo::colourOfSeat(s);
    auto& t = world.createObject("Trail" + colour, &trails);
    addSprite(t, "trails/" + lower(colour), {kTrailMarkSize, kTrailMarkSize}, 1);
    t.addComponent<TrailMark>();
    t.setActive(false);
    parts.trailTemplates[s - 1] = Ref<GameObject>(t);
  }
}

// The dice by screen position, and the plates behind them.
void buildDiceSet(engine::World& world, GameObject& cam, MatchParts& parts) {
  for (int p = 0; p < 4; ++p) {
    engine::SpriteRenderer* up = nullptr;
    parts.dice[p] = Ref<GameObject>(buildDice(world, cam, p, up));
  }
  for (size_t i = 0, p = 0; i < cam.childCount(); ++i)
    if (cam.child(i)->name() == "DiceBack") parts.diceBacks[p++] = Ref<GameObject>(cam.child(i));
}

// The player against the computer, above the board.
void buildOpponentBanner(engine::World& world, GameObject& cam) {
  auto& banner = world.createObject("Banner", &cam);
  banner.transform().setLocalPosition({0, kBannerHeight, 0});
  auto& bannerBehaviour = banner.addComponent<OpponentBanner>();
  for (int s = 1; s <= 4; ++s)
    bannerBehaviour.tokenPictures.push_back(art::tokenSprite(1, ludo::colourOfSeat(s)));
  auto& you = world.createObject("Player", &banner);
  you.transform().setLocalPosition({-kBannerSideOffset, 0, 0});
  bannerBehaviour.playerToken =
      Ref<engine::SpriteRenderer>(addSprite(you, "", {kBannerPictureSize, kBannerPictureSize}, kBannerOrder));
  auto& vs = world.createObject("Robot", &banner);
  addSprite(vs, "ui/icon_robot", {kBannerRobotSize, kBannerRobotSize}, kBannerOrder);
  auto& bot = world.createObject("Bot", &banner);
  bot.transform().setLocalPosition({kBannerSideOffset, 0, 0});
  bannerBehaviour.computerToken =
      Ref<engine::SpriteRenderer>(addSprite(bot, "", {kBannerPictureSize, kBannerPictureSize}, kBannerOrder));
}

TurnController& buildTurnController(engine::World& world, const MatchParts& parts) {
  auto& managerObj = world.createObject("GameManager");
  auto& gm = managerObj.addComponent<TurnController>();
  managerObj.addComponent<ComputerSeatsMarker>();
  managerObj.addComponent<ComputerMoveMarker>();
  gm.blueHighlight = parts.highlights[0];
  gm.yellowHighlight = parts.highlights[1];
  gm.greenHighlight = parts.highlights[2];
  gm.redHighlight = parts.highlights[3];
  gm.blueTrail = parts.trailTemplates[0];
  gm.yellowTrail = parts.trailTemplates[1];
  gm.greenTrail = parts.trailTemplates[2];
  gm.redTrail = parts.trailTemplates[3];
  gm.squares = parts.squares;
  return gm;
}

MatchSetup& buildMatchSetup(engine::World& world, const MatchParts& parts) {
  auto& setupObj = world.createObject("Set");
  auto& setup = setupObj.addComponent<MatchSetup>();
  for (int f = 1; f <= 6; ++f) {
    setup.firstDiceFaces.push_back(art::diceSkin(1) + "/" + std::to_string(f));
    setup.secondDiceFaces.push_back(art::diceSkin(2) + "/" + std::to_string(f));
  }
  for (int place = 1; place <= 4; ++place) setup.placeSprites.push_back("badges/" + std::to_string(place));
  setup.placeBadges = parts.badges;
  setup.playerDice = parts.dice;
  setup.tokenGroups = parts.groups;
  setup.mainCamera = parts.camera;
  setup.centre = parts.center;
  setup.boards = parts.boards;
  setup.diceBacks = parts.diceBacks;
  setup.avatars = parts.avatars;
  return setup;
}

// The particle effects of a six, a cancelled six, a capture and a token home.
void buildEffects(engine::World& world) {
  auto& particles = world.createObject("ParticalManager");
  particles.addComponent<MatchEffects>();
  auto effect = [&](const char* name, const char* look) {
    auto& fx = world.createObject(name, &particles);
    auto& p = fx.addComponent<engine::ParticleEffect>();
    p.sprite = look;
    fx.setActive(false);
    return Ref<GameObject>(fx);
  };
  effect("Particle_six", "effects/star");
  effect("sixCancel", "effects/cancel");
  effect("Particle_cut", "effects/burst");
  effect("Particle_Home", "effects/spark");
}

// The panels over the board, handed to the controller, the set-up and the result panel.
void connectPanels(const MatchPanels& panels, TurnController& gm, MatchSetup& setup,
                   const MatchParts& parts) {
  gm.speedSlider = panels.speed;
  gm.resultPanel = panels.resultPanel;
  setup.backPanel = panels.backPanel;
  setup.ratePanel = panels.ratePanel;
  if (auto* result = panels.resultPanel ? panels.resultPanel->getComponent<ResultPanel>() : nullptr) {
    result->dice = parts.dice;
    result->centre = parts.center;
    for (size_t i = 0; i < parts.tokens.size() && i < result->tokens.size(); ++i)
      result->tokens[i] = parts.tokens[i];
  }
}

}  // namespace

void buildMatchScene(engine::World& world) {
  world.registerPrefab(prefabs::tokenCentre, buildCenterCollision);
  // The order of the sections is the objects' creation order, which the
  // lookups by name and the update order depend on.
  MatchParts parts;
  GameObject& cam = buildCamera(world);
  parts.camera = Ref<GameObject>(cam);
  buildBoardPictures(world, parts);
  parts.squares = buildSquares(world);
  buildYards(world, parts);
  const online::OnlineSession* session = online::OnlineSession::of(world);
  const bool online = session && session->inRoom();
  buildTokens(world, parts, online);
  buildTrails(world, parts);
  if (online) {
    buildSound(world);
    BoardParts board{parts.camera,         parts.boards, parts.squares, parts.highlights, parts.groups,
                     parts.trailTemplates, {},           kDiceFace,     kDicePlate};
    for (int p = 0; p < 4; ++p) board.diceSpots[p] = {kDiceSpots[p].x, kDiceSpots[p].y, 0};
    buildOnlineMatch(world, board);
    return;
  }
  buildDiceSet(world, cam, parts);
  buildOpponentBanner(world, cam);
  TurnController& controller = buildTurnController(world, parts);
  MatchSetup& setup = buildMatchSetup(world, parts);
  buildEffects(world);
  buildSound(world);
  connectPanels(buildMatchPanels(world, controller, setup), controller, setup, parts);
  buildOfflineEmoji(world);
}

}  // namespace game
