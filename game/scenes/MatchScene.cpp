// The offline match scene (build index 1): the board with its 76 squares and
// safe squares, four token groups, four dice around the board, the match
// controller and set-up, the sound player, and the panels over the board.
#include <string>

#include "engine/core/Animator.h"
#include "engine/core/Audio.h"
#include "engine/core/Physics.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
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

namespace {

// Sizes follow the art's catalogue, scaled from its 5.6-unit board to ours.
constexpr float kArtScale = board::kBoardWidth / 5.6f;
constexpr float kTokenSize = 1.2f * board::kCell / 0.2035577f;  // in the token's own (scaled) units
constexpr float kDiceFace = 0.75f * kArtScale;
constexpr float kDicePlate = 1.05f * kArtScale;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

engine::SpriteRenderer& sprite(GameObject& obj, std::string name, engine::Vec2 size, int order = 0) {
  auto& sr = obj.addComponent<engine::SpriteRenderer>();
  sr.sprite = std::move(name);
  sr.size = size;
  sr.sortingOrder = order;
  return sr;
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
    safe.setTag(board::spreadsAlongX(sq) ? "x" : "y");
    engine::TriggerArea::box(safe, {board::kCell, board::kCell});
    safe.addComponent<SafeSquare>();
  }
  return points;
}

// The template of a token's centre area, copied under each token when it wakes.
GameObject& buildCenterCollision(engine::World& world, GameObject* parent) {
  auto& area = world.createObject("centerCollision", parent);
  area.setTag("centerCollision");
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
  blink.length = 0.6f;
  blink.loop = true;
  blink.tracks.push_back({"",
                          engine::AnimationTrack::Property::Color,
                          {{0, {1, 1, 1, 1}}, {0.3f, {1, 1, 1, 0.45f}}, {0.6f, {1, 1, 1, 1}}},
                          {}});
  anim.addState("Idle", idle);
  anim.addState("Blink", blink);
  anim.addTransition({"Idle", "Blink", {{engine::AnimatorCondition::Op::Equals, "k", 1}}, false});
  anim.addTransition({"Blink", "Idle", {{engine::AnimatorCondition::Op::Equals, "k", 0}}, false});
  anim.setInteger("k", 0);
  return anim;
}

GameObject& buildGroup(engine::World& world, const std::string& colour,
                       std::vector<Ref<GameObject>>& tokens) {
  auto& group = world.createObject(colour);
  const auto spots = board::yardSpots(colour);
  for (const auto& spot : spots) {
    auto& token = world.createObject(ludo::tokenName(colour), &group);
    token.setTag("coin");
    token.transform().setLocalPosition(board::toWorld(spot));
    // drawn 1.2 cells wide once the token takes its scale
    sprite(token, art::tokenSprite(1, colour), {kTokenSize, kTokenSize}, 2);
    engine::TriggerArea::circle(token, 0.85f);
    tokenAnimator(token);
    auto& trail = token.addComponent<engine::TrailRenderer>();
    trail.time = 0;  // switched off: walks leave trail marks instead
    auto& c = token.addComponent<Token>();
    for (int skin = 1; skin <= art::kTokenSkins; ++skin)
      c.skinSprites.push_back(art::tokenSprite(skin, colour));
    auto& shadow = world.createObject("Shadow", &token);
    shadow.transform().setLocalPosition({0, -0.6f, 0.01f});
    auto& mark = world.createObject("Mark", &token);  // hidden by the set-up
    sprite(mark, "effects/star", {kDiceFace, kDiceFace}, 3);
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
  clip.length = 0.6f;
  engine::AnimationTrack frames{"", engine::AnimationTrack::Property::Sprite, {}, {}};
  for (int i = 0; i < 4; ++i) frames.sprites.push_back(art::diceSkin(1) + "/roll" + std::to_string(i + 1));
  // the tumbling frames loop at about 0.06 s each until the face shows
  for (int i = 0; i < 8; ++i) frames.keys.push_back({0.06f * i, {static_cast<float>(i % 4), 0, 0, 0}});
  clip.tracks.push_back(frames);
  clip.tracks.push_back({"",
                         engine::AnimationTrack::Property::Color,
                         {{0, {1, 1, 1, 1}}, {0.49f, {1, 1, 1, 1}}, {0.5f, {1, 1, 1, 0}}},
                         {}});
  // the rolled face (the third face child) appears as the tumbling ends
  clip.tracks.push_back(
      {"3", engine::AnimationTrack::Property::Active, {{0, {0}}, {0.49f, {0}}, {0.5f, {1}}}, {}});
  return clip;
}

GameObject& buildDice(engine::World& world, GameObject& camera, int position,
                      engine::SpriteRenderer*& upDice) {
  const engine::Vec2 at = kDiceSpots[position];
  auto& back = world.createObject("DiceBack", &camera);
  back.transform().setLocalPosition({at.x, at.y, 0.5f});
  sprite(back, "dice/back/plain", {kDicePlate, kDicePlate}, 0);

  auto& up = world.createObject("UpDice", &camera);
  up.transform().setLocalPosition({at.x + (at.x > 0 ? -0.85f : 0.85f), at.y, 0.2f});
  upDice = &sprite(up, "", {0.38f, 0.38f}, 1);
  upDice->enabled = false;

  auto& dice = world.createObject("Dice", &camera);
  dice.transform().setLocalPosition({at.x, at.y, 0});
  auto& d = dice.addComponent<Dice>();
  d.lowestRoll = 1;
  d.rollLimit = 7;
  d.lastValueFace = Ref<engine::SpriteRenderer>(upDice);
  auto& body = world.createObject("PlayerDice", &dice);
  body.addComponent<DiceBody>();
  body.addComponent<DiceLayout>();
  engine::TriggerArea::box(body, {kDicePlate, kDicePlate});
  world.createObject("Shadow", &body);
  auto& ready = world.createObject("Ready", &body);
  sprite(ready, "dice/ready", {kDicePlate, kDicePlate}, 2);
  ready.setActive(false);
  auto& roll = world.createObject("Roll", &body);
  sprite(roll, art::diceSkin(1) + "/roll1", {kDiceFace, kDiceFace}, 3);
  roll.addComponent<engine::Animator>().addState("Roll", rollClip());
  for (int f = 1; f <= 6; ++f) {
    auto& face = world.createObject(std::to_string(f), &roll);
    sprite(face, "", {kDiceFace, kDiceFace}, 4);
    face.setActive(false);
  }
  roll.setActive(false);
  auto& idle = world.createObject("Idle", &body);
  sprite(idle, "", {kDiceFace, kDiceFace}, 3);
  for (int i = 1; i <= 5; ++i) {
    auto& deco = world.createObject("Spark " + std::to_string(i), &body);
    sprite(deco, "effects/spark", {0.3f, 0.3f}, 5);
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

}  // namespace

void buildMatchScene(engine::World& world) {
  world.registerPrefab("centerCollision", buildCenterCollision);

  // ----- camera, and what stays in place on screen whatever the turn of the view
  auto& cam = world.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setLocalPosition({0, 0, -5});
  cam.addComponent<engine::Camera>();
  cam.addComponent<CameraFit>();
  auto& top = world.createObject("Top", &cam);
  top.transform().setLocalPosition({0, 20, 0});

  // ----- board pictures, all hidden until the set-up shows the chosen skin
  auto& boardRoot = world.createObject("Board");
  boardRoot.transform().setLocalPosition({0, 0, 1});
  std::array<Ref<GameObject>, 3> boards;
  for (int skin = 1; skin <= 3; ++skin) {
    auto& pic = world.createObject("Board " + std::to_string(skin), &boardRoot);
    sprite(pic, art::boardSprite(skin), {board::kBoardWidth, board::kBoardWidth}, 0);
    pic.setActive(false);
    boards[skin - 1] = Ref<GameObject>(pic);
  }
  auto& center = world.createObject("Center", &boardRoot);
  sprite(center, "effects/star", {0.5f, 0.5f}, 1);

  auto points = buildSquares(world);

  // ----- around the yards: turn highlights, player pictures, place badges
  auto& decor = world.createObject("Yards");
  std::array<Ref<GameObject>, 4> blinks, avatars;
  std::array<Ref<engine::SpriteRenderer>, 4> badges;
  for (int s = 1; s <= 4; ++s) {
    const std::string colour = ludo::colourOfSeat(s);
    const Vec3 middle = board::toWorld(board::yardCentre(colour));
    auto& hl = world.createObject(colour + "Blink", &decor);
    hl.transform().setLocalPosition(middle + Vec3{0, 0, 0.5f});
    sprite(hl, "highlights/" + lower(colour), {7 * board::kCell, 7 * board::kCell}, 1);  // 280 board px
    hl.setActive(false);
    blinks[s - 1] = Ref<GameObject>(hl);
    auto& pic = world.createObject("Avatar " + colour, &decor);
    pic.transform().setLocalPosition(middle + Vec3{0, 0, 0.4f});
    sprite(pic, "avatars/" + std::to_string(s), {0.7f, 0.7f}, 1);
    avatars[s - 1] = Ref<GameObject>(pic);
    auto& badge = world.createObject("Badge " + colour, &decor);
    badge.transform().setLocalPosition(middle + Vec3{0, 0, -0.5f});
    auto& br = sprite(badge, "", {0.9f * kArtScale, 1.05f * kArtScale}, 20);
    br.enabled = false;
    badges[s - 1] = Ref<engine::SpriteRenderer>(br);
  }

  // Against the computer the player's picture shows the player's own icon and
  // every computer seat a different one drawn at random (in a stake match the
  // pretended opponent's picture); people at one phone keep the seat avatars.
  if (MatchConfig::mode == GameMode::Bot || MatchConfig::mode == GameMode::Challenge) {
    int mainSeat = seatOf(MatchConfig::mainColour);
    auto& icons = world.createObject("PlayerIcons", &decor);
    auto& own = icons.addComponent<PlayerIcon>();
    for (int i = 1; i <= 12; ++i) own.iconSprites.push_back("icons/" + std::to_string(i));
    for (int s = 1; s <= 4; ++s) {
      if (s == mainSeat)
        own.iconPlaces.push_back(avatars[s - 1]);
      else
        avatars[s - 1]->addComponent<OpponentIcon>().userIcon = Ref<PlayerIcon>(own);
    }
  }

  // ----- tokens
  std::vector<Ref<GameObject>> tokens;
  std::array<Ref<GameObject>, 4> groups;
  for (int s = 1; s <= 4; ++s)
    groups[s - 1] = Ref<GameObject>(buildGroup(world, ludo::colourOfSeat(s), tokens));

  auto& trails = world.createObject("Trails");
  std::array<Ref<GameObject>, 4> trailTemplates;
  for (int s = 1; s <= 4; ++s) {
    const std::string colour = ludo::colourOfSeat(s);
    auto& t = world.createObject("Trail" + colour, &trails);
    sprite(t, "trails/" + lower(colour), {0.28f * kArtScale, 0.28f * kArtScale}, 1);
    t.addComponent<TrailMark>();
    t.setActive(false);  // a template: only its copies appear
    trailTemplates[s - 1] = Ref<GameObject>(t);
  }

  // ----- dice by screen position
  std::array<Ref<GameObject>, 4> dice, diceBacks;
  for (int p = 0; p < 4; ++p) {
    engine::SpriteRenderer* up = nullptr;
    dice[p] = Ref<GameObject>(buildDice(world, cam, p, up));
  }
  for (size_t i = 0, p = 0; i < cam.childCount(); ++i)
    if (cam.child(i)->name() == "DiceBack") diceBacks[p++] = Ref<GameObject>(cam.child(i));

  auto& banner = world.createObject("Banner", &cam);
  banner.transform().setLocalPosition({0, 4.45f, 0});
  auto& bannerBehaviour = banner.addComponent<OpponentBanner>();
  for (int s = 1; s <= 4; ++s)
    bannerBehaviour.tokenPictures.push_back(art::tokenSprite(1, ludo::colourOfSeat(s)));
  auto& you = world.createObject("Player", &banner);
  you.transform().setLocalPosition({-0.7f, 0, 0});
  bannerBehaviour.playerToken = Ref<engine::SpriteRenderer>(sprite(you, "", {0.45f, 0.45f}, 5));
  auto& vs = world.createObject("Robot", &banner);
  sprite(vs, "ui/icon_robot", {0.4f, 0.4f}, 5);
  auto& bot = world.createObject("Bot", &banner);
  bot.transform().setLocalPosition({0.7f, 0, 0});
  bannerBehaviour.computerToken = Ref<engine::SpriteRenderer>(sprite(bot, "", {0.45f, 0.45f}, 5));

  // ----- controller and set-up
  auto& managerObj = world.createObject("GameManager");
  auto& gm = managerObj.addComponent<TurnController>();
  managerObj.addComponent<ComputerSeatsMarker>();
  managerObj.addComponent<ComputerMoveMarker>();
  gm.blueHighlight = blinks[0];
  gm.yellowHighlight = blinks[1];
  gm.greenHighlight = blinks[2];
  gm.redHighlight = blinks[3];
  gm.blueTrail = trailTemplates[0];
  gm.yellowTrail = trailTemplates[1];
  gm.greenTrail = trailTemplates[2];
  gm.redTrail = trailTemplates[3];
  gm.squares = points;

  auto& setupObj = world.createObject("Set");
  auto& setup = setupObj.addComponent<MatchSetup>();
  for (int f = 1; f <= 6; ++f) {
    setup.firstDiceFaces.push_back(art::diceSkin(1) + "/" + std::to_string(f));
    setup.secondDiceFaces.push_back(art::diceSkin(2) + "/" + std::to_string(f));
  }
  for (int place = 1; place <= 4; ++place) setup.placeSprites.push_back("badges/" + std::to_string(place));
  setup.placeBadges = badges;
  setup.playerDice = dice;
  setup.tokenGroups = groups;
  setup.mainCamera = Ref<GameObject>(cam);
  setup.centre = Ref<GameObject>(center);
  setup.boards = boards;
  setup.diceBacks = diceBacks;
  setup.avatars = avatars;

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

  buildSound(world);

  // ----- panels over the board
  MatchPanels panels = buildMatchPanels(world, gm, setup);
  gm.speedSlider = panels.speed;
  gm.resultPanel = panels.resultPanel;
  setup.backPanel = panels.backPanel;
  setup.ratePanel = panels.ratePanel;
  if (auto* result = panels.resultPanel ? panels.resultPanel->getComponent<ResultPanel>() : nullptr) {
    result->dice = dice;
    result->centre = Ref<GameObject>(center);
    for (size_t i = 0; i < tokens.size() && i < result->tokens.size(); ++i) result->tokens[i] = tokens[i];
  }
}

}  // namespace game
