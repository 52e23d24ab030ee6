#pragma once
// The in-match conversation of an online room: one growing text, a counter
// of the other players' messages, and which messages are emoji. The speaker of each
// line is the user id the chat service stamped on it (proved by the credential
// the server issued), never a name the message carries, so nobody can write as
// the other player; the line shows the name that user has in the room. Every
// line is shown on one line, with the characters that could break it or turn it
// round removed, so no text can draw a line of its own under another name.
//
// "Is this me" is decided by that stamp too, never by the display name: a line
// stamped with this player's id reads "You" when it is the echo of a message
// this device sent; another player who chose the name "You" is shown quoted.
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game::online {

inline constexpr std::string_view kOwnSenderLabel = "You";
inline constexpr double kBubbleSeconds = 1.0;  // an emoji bubble shows this long
// The pretended opponent of a challenge match answers an emoji after 1 to 4 whole seconds.
inline constexpr int kAnswerDelayLow = 1;
inline constexpr int kAnswerDelayAfterHigh = 5;

class Conversation {
 public:
  struct Line {
    std::string sender;   // the name of the service's user id as shown, or "You"
    std::string message;  // as shown: on one line, without control characters
    bool own = false;
    bool emoji = false;  // the message names one of the emoji bubbles
  };

  /// `ownUserId` is this player's id at the chat service; `emojiNames` the bubbles there are.
  Conversation(std::string ownUserId, std::vector<std::string> emojiNames);

  /// Notes a message this device has just published, so that its echo reads as "You".
  void sent(const std::string& message);

  /// Takes one delivery of the chat service (senders and messages pair up by position) and returns
  /// the lines it added. Every message of a delivery is shown and counted; `nameOf` names a sender
  /// by its user id (the id itself without one).
  std::vector<Line> receive(const std::vector<std::string>& senders, const std::vector<std::string>& messages,
                            const std::function<std::string(const std::string&)>& nameOf = {});

  /// The whole conversation, each line as "\n\n" + sender + " : " + message.
  const std::string& text() const { return m_text; }
  /// Every line shown so far, oldest first.
  const std::vector<Line>& lines() const { return m_lines; }
  /// The count of the other players' messages as decimal text, for the chat button's corner; empty
  /// before the first (this player's own lines coming back are nothing new to read).
  std::string counterText() const;
  /// Every message shown, this player's own included.
  int received() const { return m_received; }
  bool isEmoji(std::string_view message) const;

 private:
  /// Whether a line stamped with this player's id is the echo of one sent here (and takes it).
  bool takeEcho(const std::string& message);

  std::string m_ownUserId;
  std::vector<std::string> m_emojiNames;
  std::deque<std::string> m_awaitingEcho;  // sent here, not yet back over the channel
  std::string m_text;
  std::vector<Line> m_lines;
  int m_received = 0;
  int m_fromOthers = 0;
};

/// `text` as one line of the conversation: C0 and C1 control characters (newlines and tabs
/// among them), DEL, the line and paragraph separators, the bidirectional marks, embeddings,
/// overrides and isolates, and the invisible zero-width space, word joiner and byte-order mark
/// removed; bytes that are not UTF-8 become U+FFFD.
std::string shownAsOneLine(std::string_view text);

}  // namespace game::online
