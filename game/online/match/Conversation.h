#pragma once
// The in-match conversation of an online room: one growing text, a counter
// of messages received, and which messages are emoji. The sender of each
// message is the user id the chat service stamped on it (proved by its
// credential), never a name the message carries, so nobody can write as the
// other player; the line shows that user's name in the room, and this player's
// own messages come back over the channel and read as "You".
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
    std::string sender;  // the name of the service's user id, or "You"
    std::string message;
    bool own = false;
    bool emoji = false;  // the message names one of the emoji bubbles
  };

  /// `ownUserId` is this player's id at the chat service; `emojiNames` the bubbles there are.
  Conversation(std::string ownUserId, std::vector<std::string> emojiNames);

  /// Takes one delivery of the chat service (senders and messages pair up by position) and returns
  /// the lines it added. Every message of a delivery is shown and counted; `nameOf` names a sender
  /// by its user id (the id itself without one).
  std::vector<Line> receive(const std::vector<std::string>& senders, const std::vector<std::string>& messages,
                            const std::function<std::string(const std::string&)>& nameOf = {});

  /// The whole conversation, each line as "\n\n" + sender + " : " + message.
  const std::string& text() const { return m_text; }
  /// The count of messages received as decimal text; empty before the first.
  std::string counterText() const;
  int received() const { return m_received; }
  bool isEmoji(std::string_view message) const;

 private:
  std::string m_ownUserId;
  std::vector<std::string> m_emojiNames;
  std::string m_text;
  int m_received = 0;
};

}  // namespace game::online
