#include "game/online/match/Conversation.h"

#include <algorithm>

#include "engine/core/Utf8.h"

namespace game::online {

namespace {

// Messages sent whose echo is still awaited; one the service refused never comes back, so the
// oldest are forgotten past this many.
constexpr size_t kMaxAwaitingEcho = 32;

// Whether a code point is kept on a conversation line.
bool keptOnOneLine(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;       // C0 (newline, tab, ...), DEL, C1
  if (c == 0x2028 || c == 0x2029) return false;                 // line and paragraph separators
  if (c == 0x061C || c == 0x200E || c == 0x200F) return false;  // bidirectional marks
  if (c >= 0x202A && c <= 0x202E) return false;                 // embeddings and overrides
  if (c >= 0x2066 && c <= 0x2069) return false;                 // isolates
  if (c == 0x200B || c == 0x2060 || c == 0xFEFF) return false;  // invisible: a name could hide in them
  return true;
}

std::string_view trimmedSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string shownAsOneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t c = engine::nextCodePoint(text, i);
    if (keptOnOneLine(c)) engine::appendUtf8(out, c);
  }
  return out;
}

Conversation::Conversation(std::string ownUserId, std::vector<std::string> emojiNames)
    : m_ownUserId(std::move(ownUserId)), m_emojiNames(std::move(emojiNames)) {}

void Conversation::sent(const std::string& message) {
  m_awaitingEcho.push_back(message);
  if (m_awaitingEcho.size() > kMaxAwaitingEcho) m_awaitingEcho.pop_front();
}

bool Conversation::takeEcho(const std::string& message) {
  auto echo = std::find(m_awaitingEcho.begin(), m_awaitingEcho.end(), message);
  if (echo == m_awaitingEcho.end()) return false;
  m_awaitingEcho.erase(echo);
  return true;
}

std::vector<Conversation::Line> Conversation::receive(
    const std::vector<std::string>& senders, const std::vector<std::string>& messages,
    const std::function<std::string(const std::string&)>& nameOf) {
  std::vector<Line> added;
  // a message without a sender the service named is not shown: it cannot be told apart from a forgery
  const size_t count = std::min(senders.size(), messages.size());
  for (size_t i = 0; i < count; ++i) {
    Line line;
    line.own = senders[i] == m_ownUserId && takeEcho(messages[i]);
    if (line.own) {
      line.sender = std::string(kOwnSenderLabel);
    } else {
      line.sender = shownAsOneLine(nameOf ? nameOf(senders[i]) : senders[i]);
      // another player called "You" is shown quoted, never as this player
      if (trimmedSpaces(line.sender) == kOwnSenderLabel) line.sender = "\"" + line.sender + "\"";
    }
    line.message = shownAsOneLine(messages[i]);
    line.emoji = isEmoji(messages[i]);
    m_text += "\n\n" + line.sender + " : " + line.message;
    m_received += 1;
    if (!line.own) m_fromOthers += 1;
    m_lines.push_back(line);
    added.push_back(std::move(line));
  }
  return added;
}

std::string Conversation::counterText() const {
  return m_fromOthers == 0 ? std::string() : std::to_string(m_fromOthers);
}

// The whole message must equal a name, case included; a name inside a longer sentence stays plain
// text.
bool Conversation::isEmoji(std::string_view message) const {
  return std::find(m_emojiNames.begin(), m_emojiNames.end(), message) != m_emojiNames.end();
}

}  // namespace game::online
