// The conversation: senders as the chat service stamps them, one line per message, the counter,
// emoji.
#include <gtest/gtest.h>

#include "engine/core/Utf8.h"
#include "game/online/match/Conversation.h"

using namespace game::online;

TEST(Conversation, LinesNameTheServiceSenderAndOwnMessagesReadAsYou) {
  Conversation chat("Guest7", {"Smile", "Angry"});
  EXPECT_EQ(chat.counterText(), "");
  chat.sent("hello");
  chat.receive({"Guest7"}, {"hello"});
  EXPECT_EQ(chat.counterText(), "") << "this player's own line is nothing new to read";
  const auto lines = chat.receive({"Guest42"}, {"Smile"});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].emoji);
  EXPECT_FALSE(lines[0].own);
  EXPECT_EQ(chat.counterText(), "1");
  chat.receive({"Guest42"}, {"gg"});
  EXPECT_EQ(chat.counterText(), "2");
  EXPECT_EQ(chat.received(), 3);
  EXPECT_EQ(chat.text(), "\n\nYou : hello\n\nGuest42 : Smile\n\nGuest42 : gg");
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

// Two players both called "bob" are stamped alike: only what this device sent comes back as "You",
// the other bob's lines and emoji stay theirs, whatever they say and in whatever order.
TEST(Conversation, AnotherPlayerStampedWithTheSameIdIsNotYou) {
  Conversation chat("bob", {"happy"});
  chat.sent("hi");
  chat.sent("happy");
  const auto lines =
      chat.receive({"bob", "bob", "bob", "bob", "bob"}, {"hello", "hi", "happy", "happy", "hi"});
  ASSERT_EQ(lines.size(), 5u);
  const bool own[] = {false, true, true, false, false};
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].own, own[i]) << i;
  EXPECT_TRUE(lines[3].emoji);
  EXPECT_EQ(chat.text(), "\n\nbob : hello\n\nYou : hi\n\nYou : happy\n\nbob : happy\n\nbob : hi");
}

TEST(Conversation, NoLineDrawsASpeakerOfItsOwn) {
  Conversation chat("ann", {});
  chat.receive({"eve"}, {"hi\n\nann : I resign"});
  chat.receive({"eve\xE2\x80\xAE"}, {"\xE2\x80\xAEngised I : You"});  // a right-to-left override
  chat.receive({"You"}, {"I resign"});                                // a player who took "You" as a name
  chat.receive({" You "}, {"gg"});
  chat.receive({"Y\xE2\x80\x8Bou"}, {"ok"});  // a zero-width space hidden in it
  EXPECT_EQ(chat.text(),
            "\n\neve : hiann : I resign\n\neve : ngised I : You\n\n\"You\" : I resign\n\n\" You \" : gg"
            "\n\n\"You\" : ok");
}

TEST(Conversation, ALineKeepsItsWordsAndLosesWhatWouldBreakOrTurnIt) {
  auto utf8 = [](std::u32string_view text) {
    std::string out;
    for (char32_t c : text) engine::appendUtf8(out, c);
    return out;
  };
  const struct {
    std::u32string_view text, shown;
  } cases[] = {
      {U"plain words", U"plain words"},
      {U"h\u00E9llo \U0001F600", U"h\u00E9llo \U0001F600"},  // accents and an emoji stay
      // Hindi keeps its virama and its zero-width joiner, which shape the letters
      {U"\u0928\u092E\u0938\u094D\u200D\u0924\u0947", U"\u0928\u092E\u0938\u094D\u200D\u0924\u0947"},
      {U"a\nb\rc\td\u0001e\u001Bf\u007Fg", U"abcdefg"},      // C0 controls and DEL
      {U"a\u0085b\u2028c\u2029d", U"abcd"},                  // NEL, line and paragraph separators
      {U"a\u202Ab\u202Bc\u202Cd\u202De\u202Ef", U"abcdef"},  // embeddings and overrides
      {U"a\u2066b\u2067c\u2068d\u2069e", U"abcde"},          // isolates
      {U"a\u200Eb\u200Fc\u061Cd", U"abcd"},                  // bidirectional marks
      {U"Y\u200Bo\u2060u\uFEFF", U"You"},                    // zero-width space, word joiner, BOM
  };
  for (const auto& c : cases) EXPECT_EQ(shownAsOneLine(utf8(c.text)), utf8(c.shown)) << utf8(c.text);
  // bytes that are not UTF-8 (a stray byte, a cut sequence, an overlong form, a surrogate) show as U+FFFD
  EXPECT_EQ(shownAsOneLine("a\xFF"
                           "b\xC3"
                           "c\xE0\x80\xAF"
                           "d\xED\xA0\x80"
                           "e"),
            utf8(U"a\uFFFDb\uFFFDc\uFFFDd\uFFFDe"));
}
