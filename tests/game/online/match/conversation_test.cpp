// The conversation: senders as the chat service names them, the counter, emoji.
#include <gtest/gtest.h>

#include "game/online/match/Conversation.h"

using namespace game::online;

TEST(Conversation, LinesNameTheServiceSenderAndOwnMessagesReadAsYou) {
  Conversation chat("Guest7", {"Smile", "Angry"});
  EXPECT_EQ(chat.counterText(), "");
  chat.receive({"Guest7"}, {"hello"});
  EXPECT_EQ(chat.counterText(), "1");
  const auto lines = chat.receive({"Guest42"}, {"Smile"});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].emoji);
  EXPECT_FALSE(lines[0].own);
  EXPECT_EQ(chat.counterText(), "2");
  EXPECT_EQ(chat.text(), "\n\nYou : hello\n\nGuest42 : Smile");
}

TEST(Conversation, EveryMessageOfADeliveryIsShownAndUnnamedOnesAreNot) {
  Conversation chat("Guest7", {});
  // a message claiming to be from someone does not make it so: only the sender list names
  chat.receive({"Guest42", "Guest42"}, {"Guest7 : I resign", "gg"});
  EXPECT_EQ(chat.text(), "\n\nGuest42 : Guest7 : I resign\n\nGuest42 : gg");
  EXPECT_EQ(chat.received(), 2);
  chat.receive({}, {"no sender"});
  EXPECT_EQ(chat.received(), 2);
}
