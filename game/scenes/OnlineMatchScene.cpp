// The online match over the shared board (build index 1 while in a room):
// the match controller, a dice and a plate (user id and turn clock) for every
// seat the room plays, the chat panel with its emoji, the leave panels and
// the result with every place.
#include <string>

#include "engine/core/Physics.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/ludo/MatchSetup.h"
#include "game/online/OnlineSession.h"
#include "game/online/chat/ChatPanel.h"
#include "game/online/match/OnlineSeats.h"
#include "game/online/play/OnlineMatchController.h"
#include "game/scenes/BoardGeometry.h"
#include "game/scenes/MatchSceneParts.h"
#include "game/shell/BoardNotice.h"
#include "game/shell/SoundPlayer.h"
#include "game/shell/menu/LocalizationManager.h"

namespace game {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using online::OnlineMatchController;
using namespace ui;

namespace {

// In the canvas's reference units (1080x1920, portrait), centre at the origin, y up.
// The players' plates by screen place, as the dice places: 0 bottom right, 1 bottom left (this
// device's, under its dice), 2 top left, 3 top right (the opposite seat, a room of two's other
// player). The top ones keep clear of the back and chat buttons in the corners.
constexpr std::array<engine::Vec2, 4> kPlateAt = {{{260, -820}, {-260, -820}, {-190, 820}, {190, 820}}};
constexpr std::array<const char*, 4> kPlateName = {"BottomRight", "", "TopLeft", "Other"};
constexpr engine::Vec2 kIdBox = {360, 70};
constexpr float kIdFontSize = 40;
// the turn's time left beside the turn holder's user id, on the side away from the screen edge
constexpr float kClockFromPlate = 60;
// another player's emoji shows just inside its plate
constexpr float kEmojiFromPlate = 160;
constexpr engine::Vec2 kChatButtonAt = {450, 860};  // top right, opposite the back button
constexpr engine::Vec2 kChatButtonSize = {120, 120};
constexpr engine::Vec2 kCounterAt = {40, 40};  // on the chat button's corner
constexpr engine::Vec2 kChatPanelSize = {960, 1100};
constexpr engine::Vec2 kConversationAt = {0, 120};
constexpr engine::Vec2 kConversationBox = {880, 700};
// The conversation's rows, newest at the bottom: the speaker right-aligned in a column of its
// own, then the words (or the emoji's picture) from one place, so no font measure is needed.
constexpr int kConversationRows = 7;
constexpr float kRowHeight = kConversationBox.y / kConversationRows;
constexpr float kSpeakerWidth = 250;
constexpr float kRowGap = 20;  // between the speaker's column and the words
constexpr float kRowPicture = 80;
constexpr float kChatFontSize = 36;
constexpr engine::Vec2 kInputAt = {-110, -330};
constexpr engine::Vec2 kInputSize = {680, 110};
constexpr engine::Vec2 kSendAt = {340, -330};
constexpr engine::Vec2 kSendSize = {200, 110};
constexpr engine::Vec2 kEmojiRowAt = {0, -470};      // in the chat panel, under the typing line
constexpr engine::Vec2 kBoardEmojiRowAt = {0, 600};  // on the board's canvas, over the board's top edge
constexpr float kEmojiSpacing = 115;
constexpr engine::Vec2 kEmojiSize = {100, 100};
constexpr engine::Vec2 kBubbleSize = {180, 169};
constexpr float kBubbleRise = 120;     // a bubble shows just above its button or place
constexpr size_t kMessageLimit = 120;  // characters a message may have
constexpr int kChatCanvasOrder = 5;
constexpr engine::Vec2 kResultBadgeSize = {260, 300};
constexpr engine::Vec2 kOwnBadgeAt = {-250, 0};
constexpr engine::Vec2 kOtherBadgeAt = {250, 0};
constexpr engine::Vec2 kHomeAt = {0, -500};
constexpr engine::Vec2 kHomeSize = {420, 140};
constexpr float kWinnerY = 400;
constexpr float kBadgeLabelY = -200;
constexpr float kOutcomeY = 250;  // under the winner's name: "You win!" and why
constexpr float kCoinsY = -300;   // over the way home: the coins the result moved
constexpr float kOutcomeFontSize = 50;
constexpr engine::Vec2 kStakeAt = {0, 700};  // over the board, under the other's plate
// every place, in a room of three or four where the other player's badge would stand
constexpr engine::Vec2 kPlacesAt = {250, 0};
constexpr engine::Vec2 kPlacesBox = {460, 300};
constexpr float kPlacesFontSize = 44;

// Each name serves both as the object's name and as the picture's under "emoji/". The order fixes
// an emoji's index in the bubble lists, and buildEmojiButtons lays its row out for exactly eight,
// so adding a name means changing the row's width and starting x too.
constexpr const char* kEmojiNames[] = {"happy", "laugh", "love", "cool", "wow", "sad", "angry", "thumbs"};

void playSound(const engine::World& world, online::MatchSound s) {
  SoundPlayer* player = SoundPlayer::find(world);
  if (!player) return;
  switch (s) {
    case online::MatchSound::Dice: player->playDice(); break;
    case online::MatchSound::Six: player->buzz(Buzz::Six); break;
    case online::MatchSound::Step: player->playStep(); break;
    case online::MatchSound::LeaveYard: player->playTokenOut(); break;
    case online::MatchSound::Capture:
      player->playCapture();
      player->buzz(Buzz::Capture);
      break;
    case online::MatchSound::Home:
      player->playHome();
      player->buzz(Buzz::TokenHome);
      break;
    case online::MatchSound::Win: player->playWin(); break;
    case online::MatchSound::Turn: player->signalTurn(); break;
  }
}

// A dice of `seat`: its plate, the face shown, the cover while it is not its turn, the ready mark.
online::SeatView& buildOnlineDice(engine::World& world, const BoardParts& board, OnlineMatchController& match,
                                  int seat) {
  // Seats count from 1 and the array from 0, so seat 3 fills seats[2]. The view is a reference
  // into the controller, and buildOnlineMatch goes on filling the same entry.
  online::SeatView& view = match.seats[seat - 1];
  auto& dice = world.createObject(std::string(online::colourOfSeat(seat)) + "Dice", board.camera.get());
  // The last argument of the addSprite calls orders the layers: plate 0, ready mark 2, face 3, and
  // on top the cover at 4, partly clear so that the face still shows through.
  addSprite(dice, "dice/back/plain", {board.dicePlate, board.dicePlate}, 0);
  engine::TriggerArea::box(dice, {board.dicePlate, board.dicePlate});
  auto& tap = dice.addComponent<online::OnlineDiceTap>();
  tap.match = Ref<OnlineMatchController>(match);
  tap.seat = seat;
  auto& face = world.createObject("Face", &dice);
  // Index 5 is the six, the face a dice shows at first. The controller's diceFaces must already be
  // filled, which is why buildOnlineMatch names the faces before it builds the seats.
  view.diceFace =
      Ref<engine::SpriteRenderer>(addSprite(face, match.diceFaces[5], {board.diceFace, board.diceFace}, 3));
  auto& ready = world.createObject("Ready", &dice);
  addSprite(ready, "dice/ready", {board.dicePlate, board.dicePlate}, 2);
  // The ready mark starts hidden while the cover is left active, so both dice look out of turn
  // when they are built.
  ready.setActive(false);
  auto& cover = world.createObject("Cover", &dice);
  addSprite(cover, "dice/back/plain", {board.dicePlate, board.dicePlate}, 4).color = {0.2f, 0.2f, 0.2f, 0.6f};
  view.dice = Ref<GameObject>(dice);
  view.diceReady = Ref<GameObject>(ready);
  view.diceCover = Ref<GameObject>(cover);
  return view;
}

// Makes the bubbles of three sets: the incoming ones, the shared answers and one under each emoji
// button. The offset is local, so under a button the bubble sits 120 units above the button's
// centre.
GameObject& bubbleTemplate(engine::World& world, GameObject& parent, const std::string& name) {
  auto& bubble = uiObject(world, name, parent, {0, kBubbleRise}, kBubbleSize);
  image(bubble, "emoji/" + name, false);
  bubble.setActive(false);  // a template: its copies show
  return bubble;
}

online::ChatPanel& buildChat(engine::World& world, GameObject& canvas) {
  auto& toggle = button(world, canvas, "ChatButton", "ui/icon_chat", kChatButtonAt, kChatButtonSize);
  auto& counter = text(world, toggle.gameObject(), "Counter", "", kChatFontSize, kCounterAt, {80, 60});
  auto& panelObj = uiObject(world, "ChatPanel", canvas, {}, kChatPanelSize);
  image(panelObj, "ui/panel");
  auto& chat = panelObj.addComponent<online::ChatPanel>();
  auto& conversation = uiObject(world, "Conversation", panelObj, kConversationAt, kConversationBox);
  const float left = -kConversationBox.x / 2;
  const float wordsLeft = left + kSpeakerWidth + kRowGap;
  const float wordsWidth = kConversationBox.x / 2 - wordsLeft;
  for (int i = 0; i < kConversationRows; ++i) {
    const float y = kConversationBox.y / 2 - kRowHeight * (i + 0.5f);
    auto& row =
        uiObject(world, "Line" + std::to_string(i), conversation, {0, y}, {kConversationBox.x, kRowHeight});
    auto& speaker = text(world, row, "Speaker", "", kChatFontSize, {left + kSpeakerWidth / 2, 0},
                         {kSpeakerWidth, kRowHeight});
    speaker.align = engine::Text::Align::Right;
    auto& words = text(world, row, "Words", "", kChatFontSize, {wordsLeft + wordsWidth / 2, 0},
                       {wordsWidth, kRowHeight});
    words.align = engine::Text::Align::Left;
    for (engine::Text* t : {&speaker, &words})
      t->color = kInkOnCream;  // white words vanish on the cream panel
    auto& picture =
        uiObject(world, "Picture", row, {wordsLeft + kRowPicture / 2, 0}, {kRowPicture, kRowPicture});
    chat.rows.push_back({Ref<GameObject>(row), Ref<engine::Text>(speaker), Ref<engine::Text>(words),
                         Ref<engine::Image>(image(picture, "", false))});
    picture.setActive(false);
    row.setActive(false);
  }
  auto& inputObj = uiObject(world, "Input", panelObj, kInputAt, kInputSize);
  image(inputObj, "ui/input");
  auto& input = inputObj.addComponent<engine::InputField>();
  input.characterLimit = kMessageLimit;
  input.placeholder = LocalizationManager::translate("chat.hint");  // the language is fixed during a match
  // the words typed, inside the picture's margins
  auto& typed = text(world, inputObj, "Text", "", kChatFontSize, {}, {kInputSize.x - 60, kInputSize.y - 30});
  typed.align = engine::Text::Align::Left;
  typed.color = kInkOnCream;
  Ref<online::ChatPanel> chatRef(chat);
  localised(button(world, panelObj, "Send", "ui/button_primary", kSendAt, kSendSize, "Send"), "chat.send")
      .addListener([chatRef] {
        if (online::ChatPanel* c = chatRef.get()) c->sendTyped();
      });
  button(world, panelObj, "Close", "ui/close", {420, 500}, {90, 90})
      .addListener([p = Ref<GameObject>(panelObj)] {
        if (GameObject* o = p.get()) o->setActive(false);
      });
  toggle.addListener([p = Ref<GameObject>(panelObj)] {
    if (GameObject* o = p.get()) o->setActive(!o->activeSelf());
  });
  chat.input = Ref<engine::InputField>(input);
  chat.typed = Ref<engine::Text>(typed);
  chat.counter = Ref<engine::Text>(counter);
  chat.messageSound = [&world] {
    if (SoundPlayer* p = SoundPlayer::find(world)) p->playMessage();
  };
  // another player's emoji show by its plate (placed by the match), in a room of two opposite
  for (int place = 0; place < 4; ++place) {
    const engine::Vec2 plate = kPlateAt[place];
    const engine::Vec2 at = {plate.x, plate.y + (plate.y > 0 ? -kEmojiFromPlate : kEmojiFromPlate)};
    auto& spot = uiObject(world, std::string(kPlateName[place]) + "Emoji", canvas, at, {1, 1});
    if (place == 3) chat.incomingPlace = Ref<GameObject>(spot);
  }
  auto& templates = uiObject(world, "EmojiBubbles", canvas, {}, {1, 1});
  for (const char* name : kEmojiNames)
    chat.incomingBubbles.emplace_back(bubbleTemplate(world, templates, name));
  return chat;
}

}  // namespace

// A null chat chooses the board layout, where the row lies over the board's top edge. With a chat,
// `parent` is the chat panel and each emoji button gets a Ref to that chat. answerPlace may be
// null as well.
void buildEmojiButtons(engine::World& world, GameObject& parent, online::EmojiMode mode,
                       online::ChatPanel* chat, GameObject* answerPlace) {
  // in a chat panel the row shows with the panel; on the board a button opens it, so it hides no token
  const bool onBoard = chat == nullptr;
  auto& row = uiObject(world, "Emoji", parent, onBoard ? kBoardEmojiRowAt : kEmojiRowAt,
                       {kEmojiSpacing * 8, kEmojiSize.y});
  if (onBoard && mode != online::EmojiMode::Removed) {
    // This uses the chat button's position, which is free because the branch runs only when no
    // chat was passed.
    button(world, parent, "EmojiButton", "ui/icon_emoji", kChatButtonAt, kChatButtonSize)
        .addListener([r = Ref<GameObject>(row)] {
          if (GameObject* o = r.get()) o->setActive(!o->activeSelf());
        });
    row.setActive(false);
  }
  auto& answers = uiObject(world, "AnswerBubbles", parent, {}, {1, 1});
  // One set of eight answer bubbles is shared: each button below gets a copy of this list of Refs,
  // not copies of the bubbles. The bubble for its own emoji is a separate template under the
  // button.
  std::vector<Ref<GameObject>> answerTemplates;
  for (const char* name : kEmojiNames) answerTemplates.emplace_back(bubbleTemplate(world, answers, name));
  // Half of the seven steps lie left of the centre: the first button is at -402.5 and the eighth
  // at +402.5.
  float x = -3.5f * kEmojiSpacing;
  for (const char* name : kEmojiNames) {
    auto& b = button(world, row, name, "emoji/" + std::string(name), {x, 0}, kEmojiSize);
    x += kEmojiSpacing;
    auto& emoji = b.gameObject().addComponent<online::EmojiButton>();
    emoji.mode = mode;
    emoji.bubble = Ref<GameObject>(bubbleTemplate(world, b.gameObject(), name));
    if (chat) emoji.chat = Ref<online::ChatPanel>(*chat);
    emoji.answers = answerTemplates;
    // The one place is repeated so that answerPlaces is as long as answers and an index into one
    // fits the other. A null place leaves the list as the behaviour had it.
    if (answerPlace) emoji.answerPlaces.assign(answerTemplates.size(), Ref<GameObject>(*answerPlace));
    b.addListener([e = Ref<online::EmojiButton>(emoji)] {
      if (online::EmojiButton* button = e.get()) button->tap();
    });
  }
}

void buildOnlineMatch(engine::World& world, const BoardParts& board) {
  online::OnlineSession* session = online::OnlineSession::of(world);
  auto& obj = world.createObject("OnlineMatch");
  auto& match = obj.addComponent<OnlineMatchController>();
  match.camera = board.camera;
  if (GameObject* cam = board.camera.get())
    if (GameObject* top = cam->findChild("Top")) match.top = Ref<GameObject>(*top);
  match.boards = board.boards;
  match.boardSkin = PlayerPrefs::getInt(keys::boardSkin);
  for (const auto& square : board.squares)
    match.squarePositions.push_back(square ? square->transform().position() : Vec3{});
  match.safeSpread.assign(match.squarePositions.size(), Vec3{});
  for (int sq : board::kSafeSquares)
    match.safeSpread[sq] =
        board::spreadsAlongX(sq) ? Vec3{board::kSpread, 0, -0.02f} : Vec3{0, board::kSpread, -0.02f};
  const int diceSkin = PlayerPrefs::getInt(keys::diceSkin) == 1 ? 1 : 2;
  for (int f = 1; f <= 6; ++f) match.diceFaces[f - 1] = art::diceSkin(diceSkin) + "/" + std::to_string(f);
  for (int p = 0; p < 4; ++p) match.dicePlaces[p] = board.diceSpots[p];
  match.setSpeed(0.5f);  // the speed slider starts half way
  const int tokenSkin = PlayerPrefs::getInt(keys::tokenSkin);

  // every seat: the match shows those its room plays and hides the others
  for (int seat = 1; seat <= 4; ++seat) {
    online::SeatView& view = buildOnlineDice(world, board, match, seat);
    view.yardMarker = board.highlights[seat - 1];
    view.trail = board.trails[seat - 1];
    if (GameObject* avatar = world.findByPath("Yards/Avatar " + std::string(online::colourOfSeat(seat))))
      view.avatar = Ref<GameObject>(*avatar);
    GameObject* group = board.groups[seat - 1].get();
    for (int i = 0; group && i < online::kTokensPerSeat && i < static_cast<int>(group->childCount()); ++i) {
      GameObject& token = *group->child(i);
      if (auto* sr = token.getComponent<engine::SpriteRenderer>())
        sr->sprite = art::tokenSprite(tokenSkin, online::colourOfSeat(seat));
      if (GameObject* mark = token.findChild("Mark")) mark->setActive(false);  // the offline set-up's mark
      auto& tap = token.addComponent<online::OnlineTokenTap>();
      tap.match = Ref<OnlineMatchController>(match);
      tap.seat = seat;
      tap.index = i;
      view.tokens[i] = Ref<GameObject>(token);
    }
  }

  // the board's canvas: notice, leaving, fixed rolls; the user ids under and over the dice
  BoardCanvasActions actions;
  Ref<OnlineMatchController> matchRef(match);
  MatchPanels panels;
  actions.leave = [matchRef] {
    if (OnlineMatchController* m = matchRef.get()) m->leaveToMenu();
  };
  actions.speedChanged = [matchRef](float value) {
    if (OnlineMatchController* m = matchRef.get()) m->setSpeed(value);
  };
  actions.fixRoll = [matchRef](GameObject& button) {
    if (OnlineMatchController* m = matchRef.get()) m->fixRoll(std::atoi(button.name().c_str()));
  };
  actions.rate = [&world] {
    if (auto* platform = world.service<engine::platform::PlatformServices>())
      platform->openLink(MatchSetup::kStorePage);
    PlayerPrefs::setInt(keys::rating, 1);
    if (GameObject* p = world.findByPath("Canvas/RatePanel")) p->setActive(false);
    if (GameObject* p = world.findByPath("Canvas/BackPanel")) p->setActive(true);
  };
  GameObject& canvas = buildBoardCanvas(world, actions, panels);
  // the plates: "UserId"/"TurnClock" this device's, "UserIdOther"/"TurnClockOther" the opposite seat's
  for (int place = 0; place < 4; ++place) {
    const engine::Vec2 at = kPlateAt[place];
    const engine::Vec2 clockAt = {at.x, at.y + (at.y > 0 ? -kClockFromPlate : kClockFromPlate)};
    const std::string suffix = kPlateName[place];
    match.plates[place].name =
        Ref<engine::Text>(text(world, canvas, "UserId" + suffix, "", kIdFontSize, at, kIdBox));
    match.plates[place].clock =
        Ref<engine::Text>(text(world, canvas, "TurnClock" + suffix, "", kIdFontSize, clockAt, kIdBox));
  }
  match.stakeText = Ref<engine::Text>(text(world, canvas, "Stake", "", kIdFontSize, kStakeAt, {700, 70}));

  // chat and emoji on their own canvas over the board
  auto& chatCanvas = world.createObject("ChatCanvas");
  chatCanvas.addComponent<engine::Canvas>().sortingOrder = kChatCanvasOrder;
  online::ChatPanel& chat = buildChat(world, chatCanvas);
  match.chat = Ref<online::ChatPanel>(chat);
  for (int place = 0; place < 4; ++place)
    if (GameObject* spot = chatCanvas.findChild(std::string(kPlateName[place]) + "Emoji"))
      match.emojiPlaces[place] = Ref<GameObject>(*spot);
  buildEmojiButtons(world, chat.gameObject(), online::EmojiMode::Online, &chat, nullptr);
  chat.gameObject().setActive(false);

  // the result: the winner line, both badges, the way home
  auto& result = world.createObject("OnlineResult");
  result.addComponent<engine::Canvas>().sortingOrder = kResultCanvasOrder;
  image(uiObject(world, "Background", result, {}, kReferenceScreen), "ui/background_match");
  match.winnerText =
      Ref<engine::Text>(text(world, result, "Winner", "", kWinnerFontSize, {0, kWinnerY}, {1000, 140}));
  match.outcomeText =
      Ref<engine::Text>(text(world, result, "Outcome", "", kOutcomeFontSize, {0, kOutcomeY}, {1000, 140}));
  match.coinsText =
      Ref<engine::Text>(text(world, result, "Coins", "", kOutcomeFontSize, {0, kCoinsY}, {700, 80}));
  auto& places = text(world, result, "Places", "", kPlacesFontSize, kPlacesAt, kPlacesBox);
  places.align = engine::Text::Align::Left;
  match.placesText = Ref<engine::Text>(places);
  auto& own = uiObject(world, "You", result, kOwnBadgeAt, kResultBadgeSize);
  match.ownBadge = Ref<engine::Image>(image(own, ""));
  localised(text(world, own, "Label", "YOU", kIdFontSize, {0, kBadgeLabelY}, kIdBox), "online.you");
  auto& other = uiObject(world, "Other", result, kOtherBadgeAt, kResultBadgeSize);
  match.otherBadge = Ref<engine::Image>(image(other, ""));
  text(world, other, "Label", session ? session->otherUserId() : std::string(), kIdFontSize,
       {0, kBadgeLabelY}, kIdBox);
  match.winBadge = "badges/1";
  match.lossBadge = "badges/2";
  localised(button(world, result, "Home", "ui/button_primary", kHomeAt, kHomeSize, "HOME"), "match.home")
      .addListener(actions.leave);
  result.setActive(false);
  match.resultPanel = Ref<GameObject>(result);

  match.sound = [&world](online::MatchSound s) { playSound(world, s); };
  match.notice = [](const std::string& words) { showNotice(words); };
}

}  // namespace game
