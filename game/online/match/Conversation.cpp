#include "game/online/match/Conversation.h"

#include <algorithm>

namespace game::online {

Conversation::Conversation(std::string ownUserId, std::vector<std::string> emojiNames)
    : m_ownUserId(std::move(ownUserId)), m_emojiNames(std::move(emojiNames)) {}

std::vector<Conversation::Line> Conversation::receive(
    const std::vector<std::string>& senders, const std::vector<std::string>& messages,
    const std::function<std::string(const std::string&)>& nameOf) {
  std::vector<Line> added;
  // a message without a sender the service named is not shown: it cannot be told apart from a forgery
  const size_t count = std::min(senders.size(), messages.size());
  for (size_t i = 0; i < count; ++i) {
    Line line;
    line.own = senders[i] == m_ownUserId;
    if (line.own) {
      line.sender = std::string(kOwnSenderLabel);
    } else {
      line.sender = nameOf ? nameOf(senders[i]) : senders[i];
      // a name chosen to read as this player's own lines shows whose it is
      if (line.sender == kOwnSenderLabel || line.sender.empty()) line.sender += " (" + senders[i] + ")";
    }
    line.message = messages[i];
    line.emoji = isEmoji(messages[i]);
    m_text += "\n\n" + line.sender + " : " + line.message;
    m_received += 1;
    added.push_back(std::move(line));
  }
  return added;
}

std::string Conversation::counterText() const {
  return m_received == 0 ? std::string() : std::to_string(m_received);
}

bool Conversation::isEmoji(std::string_view message) const {
  return std::find(m_emojiNames.begin(), m_emojiNames.end(), message) != m_emojiNames.end();
}

}  // namespace game::online
