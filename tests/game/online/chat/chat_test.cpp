// The chat panel and the emoji buttons in a headless world.
#include <gtest/gtest.h>

#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/online/chat/ChatPanel.h"

namespace {

using engine::GameObject;
using engine::Ref;
using game::online::ChatPanel;
using game::online::EmojiButton;
using game::online::EmojiMode;

constexpr double kFrame = 1.0 / 60.0;

struct Chat : ::testing::Test {
  engine::World world;
  std::vector<std::string> published;
  int sounds = 0;

  void run(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) world.step(kFrame);
  }
  GameObject& bubbleTemplate(const std::string& name) {
    auto& t = world.createObject(name);
    t.addComponent<engine::Image>().sprite = "emoji/" + name;
    t.setActive(false);
    return t;
  }
  // A row of the conversation as the player reads it: speaker, words, and the picture if shown.
  std::string rowText(const ChatPanel& panel, size_t i) {
    const game::online::ChatRow& row = panel.rows[i];
    if (!row.row->activeSelf()) return "(empty)";
    std::string shown = row.speaker->text + " " + row.words->text;
    if (row.picture->gameObject().activeSelf()) shown += "[" + row.picture->sprite + "]";
    return shown;
  }
  ChatPanel& makePanel() {
    auto& obj = world.createObject("ChatPanel");
    auto& panel = obj.addComponent<ChatPanel>();
    auto& input = world.createObject("Input", &obj).addComponent<engine::InputField>();
    input.placeholder = "Say something";
    panel.typed =
        Ref<engine::Text>(world.createObject("Text", &input.gameObject()).addComponent<engine::Text>());
    auto& conversation = world.createObject("Conversation", &obj);
    for (int i = 0; i < 2; ++i) {
      auto& row = world.createObject("Line" + std::to_string(i), &conversation);
      panel.rows.push_back(
          {Ref<GameObject>(row),
           Ref<engine::Text>(world.createObject("Speaker", &row).addComponent<engine::Text>()),
           Ref<engine::Text>(world.createObject("Words", &row).addComponent<engine::Text>()),
           Ref<engine::Image>(world.createObject("Picture", &row).addComponent<engine::Image>())});
    }
    auto& counter = world.createObject("Counter", &obj).addComponent<engine::Text>();
    panel.input = Ref<engine::InputField>(input);
    panel.counter = Ref<engine::Text>(counter);
    panel.incomingBubbles = {Ref<GameObject>(bubbleTemplate("Smile"))};
    panel.incomingPlace = Ref<GameObject>(world.createObject("OtherPlace"));
    panel.ownUserId = "Guest7";
    panel.channel = "4321";
    panel.publish = [this](const std::string& line) {
      published.push_back(line);
      return true;
    };
    panel.messageSound = [this] { ++sounds; };
    return panel;
  }
  EmojiButton& makeButton(EmojiMode mode, ChatPanel* chat) {
    auto& obj = world.createObject("Emoji Smile");
    auto& b = obj.addComponent<EmojiButton>();
    b.mode = mode;
    b.bubble = Ref<GameObject>(bubbleTemplate("Smile"));
    b.answers = {Ref<GameObject>(bubbleTemplate("Laugh"))};
    b.answerPlaces = {Ref<GameObject>(world.createObject("OpponentPlace"))};
    if (chat) b.chat = Ref<ChatPanel>(*chat);
    return b;
  }
  size_t shownUnder(const char* place) {
    GameObject* p = world.find(place);
    return p ? p->childCount() : 0;
  }
};

}  // namespace

TEST_F(Chat, TypedTextGoesOutAndArrivingLinesShowTheServiceSender) {
  ChatPanel& panel = makePanel();
  run(kFrame);
  // the typing line shows the hint, paler, then the words as they are typed
  EXPECT_EQ(panel.typed->text, "Say something");
  EXPECT_LT(panel.typed->color.a, 1.0f);
  panel.input->setText("hello");
  run(kFrame);
  EXPECT_EQ(panel.typed->text, "hello");
  EXPECT_EQ(panel.typed->color.a, 1.0f);
  panel.sendTyped();
  EXPECT_EQ(published, (std::vector<std::string>{"hello"}));
  EXPECT_EQ(panel.input->text(), "");
  panel.sendTyped();  // nothing typed: nothing sent
  EXPECT_EQ(published.size(), 1u);

  panel.onGetMessages("4321", {"Guest7"}, {"hello"});
  panel.onGetMessages("4321", {"Guest42"}, {"Smile"});
  panel.onGetMessages("9999", {"Guest42"}, {"another room"});
  EXPECT_EQ(panel.conversationLog().text(), "\n\nYou : hello\n\nGuest42 : Smile");
  EXPECT_EQ(panel.counter->text, "1") << "only the other player's line counts";
  EXPECT_EQ(sounds, 2);
  // the other player's emoji shows as a bubble at their place, for a second
  EXPECT_EQ(shownUnder("OtherPlace"), 1u);
  run(1.2);
  EXPECT_EQ(shownUnder("OtherPlace"), 0u);
}

// The other player has chosen this player's name: the service stamps both alike, and their lines
// and emoji are still theirs; only what this panel sent reads as "You".
TEST_F(Chat, TheSameDisplayNameOnBothSidesStillShowsTheOthersLinesAndEmoji) {
  ChatPanel& panel = makePanel();
  run(kFrame);
  panel.onGetMessages("4321", {"Guest7"}, {"hi there"});
  panel.onGetMessages("4321", {"Guest7"}, {"Smile"});
  EXPECT_EQ(panel.conversationLog().text(), "\n\nGuest7 : hi there\n\nGuest7 : Smile");
  EXPECT_EQ(shownUnder("OtherPlace"), 1u) << "their emoji shows at their place";
  EXPECT_EQ(panel.lastIncomingEmoji(), "Smile");
  panel.sendEmoji("Smile");
  panel.onGetMessages("4321", {"Guest7"}, {"Smile"});
  EXPECT_EQ(panel.conversationLog().text(), "\n\nGuest7 : hi there\n\nGuest7 : Smile\n\nYou : Smile");
}

// The panel's rows show the latest lines, newest at the bottom, and an emoji as its picture, not
// its name; a line too long for a row is cut there (the conversation keeps it whole).
TEST_F(Chat, TheRowsShowTheLatestLinesAndAnEmojiAsItsPicture) {
  ChatPanel& panel = makePanel();
  run(kFrame);
  EXPECT_EQ(rowText(panel, 0), "(empty)");
  EXPECT_EQ(rowText(panel, 1), "(empty)");
  panel.sendEmoji("Smile");
  panel.onGetMessages("4321", {"Guest7"}, {"Smile"});
  EXPECT_EQ(rowText(panel, 0), "You : [emoji/Smile]");
  EXPECT_EQ(rowText(panel, 1), "(empty)");
  panel.onGetMessages("4321", {"Guest42"}, {"nice"});
  panel.onGetMessages("4321", {"Guest42"}, {std::string(200, 'a')});
  EXPECT_EQ(rowText(panel, 0), "Guest42 : nice");
  EXPECT_EQ(rowText(panel, 1), "Guest42 : " + std::string(120, 'a') + "\u2026");
  EXPECT_NE(panel.conversationLog().text().find(std::string(200, 'a')), std::string::npos);
}

TEST_F(Chat, AnOnlineEmojiIsSentAndShownAtTheButton) {
  ChatPanel& panel = makePanel();
  EmojiButton& button = makeButton(EmojiMode::Online, &panel);
  run(kFrame);
  button.tap();
  EXPECT_EQ(published, (std::vector<std::string>{"Smile"}));
  EXPECT_EQ(shownUnder("Emoji Smile"), 1u);
  // Longer than the 4.9 s in which the challenge test below expects its answer, so a pretended
  // reply would have appeared by now.
  run(5);
  EXPECT_EQ(shownUnder("OpponentPlace"), 0u);  // no pretended answer online
}

TEST_F(Chat, AChallengeEmojiGetsAPretendedAnswerAndSendsNothing) {
  EmojiButton& button = makeButton(EmojiMode::PretendedOpponent, nullptr);
  run(kFrame);
  button.tap();
  EXPECT_EQ(shownUnder("Emoji Smile"), 1u);
  run(0.9);
  EXPECT_EQ(shownUnder("OpponentPlace"), 0u);  // never sooner than a second
  bool answered = false;
  // The exact moment of the answer is not fixed, so each frame is checked for up to 4 s more. The
  // loop stops at the first sighting, because a bubble does not stay for good and a single look at
  // the end could miss it.
  for (int i = 0; i < 4 * 60 && !answered; ++i) {
    run(kFrame);
    answered = shownUnder("OpponentPlace") == 1u;
  }
  EXPECT_TRUE(answered);
  EXPECT_TRUE(published.empty());
}

TEST_F(Chat, LocalAndComputerGamesHaveNoEmojiButtons) {
  makeButton(EmojiMode::Removed, nullptr);
  // The button takes its whole object out of the world, so a search by name finds nothing after
  // two frames.
  run(2 * kFrame);
  EXPECT_EQ(world.find("Emoji Smile"), nullptr);
}
