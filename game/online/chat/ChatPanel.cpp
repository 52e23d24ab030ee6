/*
 * Turns chat deliveries into rows, a counter and short-lived bubbles, and turns typed text and
 * emoji taps into published messages. Deliveries are ignored until open() has built the
 * conversation log. An outgoing message is published, noted in the log, and gets its row only when
 * the service delivers it back through onGetMessages. Emoji are known by the names of their bubble
 * templates, which ties the buttons, the log and the row pictures together.
 */
#include "game/online/chat/ChatPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"

namespace game::online {

namespace {
constexpr float kHintAlpha = 0.45f;  // the hint of an empty typing line, paler than words typed
// A row shows this many characters of a message at most (what the typing line lets a player
// write); another client may send more, which would not fit a row at any size.
constexpr size_t kRowCharacters = 120;

// The cut falls just before the first byte of character 121, so no UTF-8 sequence is split: 121
// ASCII letters give the first 120 and an ellipsis, while exactly 120 come back unchanged.
std::string shortened(const std::string& words) {
  size_t characters = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    // count the first byte of each UTF-8 character
    if ((static_cast<unsigned char>(words[i]) & 0xC0) != 0x80 && ++characters > kRowCharacters)
      return words.substr(0, i) + "\u2026";
  }
  return words;
}
}  // namespace

engine::GameObject* showBubble(engine::World& world, const engine::GameObject& bubbleTemplate,
                               engine::GameObject& parent) {
  engine::GameObject& copy = world.instantiate(bubbleTemplate, &parent);
  copy.setName(bubbleTemplate.name());
  // EmojiBubble destroys the copy after kBubbleSeconds, so the returned pointer must not be kept
  // longer than that.
  if (!copy.getComponent<EmojiBubble>()) copy.addComponent<EmojiBubble>();
  copy.setActive(true);
  return &copy;
}

// ------------------------------------------------------------------ ChatPanel

void ChatPanel::start() {
  // A conversation opened before start() runs is kept, not replaced by an empty one.
  if (!m_log) open(ownUserId, channel);
}

// The parameters are taken by value because start() passes the members themselves, which are then
// assigned from the copies.
void ChatPanel::open(std::string ownId, std::string roomChannel) {
  ownUserId = std::move(ownId);
  channel = std::move(roomChannel);
  std::vector<std::string> names;
  for (const auto& b : incomingBubbles)
    if (const engine::GameObject* t = b.get()) names.push_back(t->name());
  m_log.emplace(ownUserId, std::move(names));
  if (engine::Text* c = counter.get()) c->text.clear();
  showLatestLines();
}

void ChatPanel::update() {
  // an input field holds its words but draws nothing: without this line the player types blind
  engine::Text* line = typed.get();
  const engine::InputField* field = input.get();
  if (!line || !field) return;
  const bool nothingTyped = field->text().empty();
  line->text = nothingTyped ? field->placeholder : field->text();
  // Only the alpha changes; the line keeps its own colour.
  line->color.a = nothingTyped ? kHintAlpha : 1.0f;
}

void ChatPanel::sendTyped() {
  engine::InputField* field = input.get();
  if (!field || field->text().empty()) return;  // an empty line says nothing to anyone
  // The field is emptied only when publishing succeeded, so a refused message stays there to be
  // sent again.
  if (send(field->text())) field->setText("");
}

bool ChatPanel::sendEmoji(const std::string& name) { return send(name); }

bool ChatPanel::send(const std::string& message) {
  if (!publish || !publish(message)) return false;
  // Noted only after publish accepts it, as a refused message would leave an entry waiting for an
  // echo.
  if (m_log) m_log->sent(message);  // its echo is this player's line
  return true;
}

void ChatPanel::onGetMessages(const std::string& from, const ::ludo::net::StringList& senders,
                              const ::ludo::net::StringList& messages) {
  if (!m_log || from != channel) return;
  const std::vector<Conversation::Line> lines = m_log->receive(senders, messages, nameOf);
  if (lines.empty()) return;
  if (messageSound) messageSound();
  showLatestLines();
  if (engine::Text* c = counter.get()) c->text = m_log->counterText();
  // This player's own emoji is skipped here, because EmojiButton::tap has already shown its bubble
  // at the button.
  for (const Conversation::Line& line : lines)
    if (line.emoji && !line.own) showIncoming(line.message, line.sender);
}

// Needs m_log to be set: open() fills it first and onGetMessages checks it.
void ChatPanel::showLatestLines() {
  const std::vector<Conversation::Line>& lines = m_log->lines();
  const size_t first = lines.size() > rows.size() ? lines.size() - rows.size() : 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const ChatRow& row = rows[i];
    const Conversation::Line* line = first + i < lines.size() ? &lines[first + i] : nullptr;
    const bool shown = line != nullptr;
    if (engine::GameObject* r = row.row.get(); r && r->activeSelf() != shown) r->setActive(shown);
    if (!line) continue;
    // An emoji without a picture leaves this empty, and the row then shows its name as words.
    const std::string picture = line->emoji ? emojiPicture(line->message) : std::string();
    if (engine::Text* t = row.speaker.get()) t->text = line->sender + " :";
    if (engine::Text* t = row.words.get())
      t->text = picture.empty() ? shortened(line->message) : std::string();
    if (engine::Image* p = row.picture.get()) {
      p->sprite = picture;
      // Active while there is no picture, or inactive while there is one, means the state is out
      // of date; otherwise it is left alone.
      if (p->gameObject().activeSelf() == picture.empty()) p->gameObject().setActive(!picture.empty());
    }
  }
}

// The picture of an emoji's bubble, so the row shows what the bubble shows.
std::string ChatPanel::emojiPicture(const std::string& emoji) const {
  for (const auto& b : incomingBubbles)
    if (const engine::GameObject* t = b.get(); t && t->name() == emoji)
      if (const auto* image = t->getComponent<engine::Image>()) return image->sprite;
  return {};
}

// The sender is the name as shown on the line, not the user id, and placeOf is asked with that
// name. The emoji is remembered even when there is no place to show it.
void ChatPanel::showIncoming(const std::string& emoji, const std::string& sender) {
  m_lastEmoji = emoji;
  engine::GameObject* place = placeOf ? placeOf(sender) : nullptr;
  if (!place) place = incomingPlace.get();
  if (!place) return;
  for (const auto& b : incomingBubbles)
    if (const engine::GameObject* t = b.get(); t && t->name() == emoji) showBubble(world(), *t, *place);
}

const Conversation& ChatPanel::conversationLog() const {
  // An empty conversation that lives as long as the program, so the returned reference is valid
  // before open() too.
  static const Conversation none({}, {});
  return m_log ? *m_log : none;
}

void ChatPanel::exposeFields(engine::FieldSink& s) const {
  s.field("received", m_log ? m_log->received() : 0);
  s.field("channel", channel.c_str());
}

// ------------------------------------------------------------------ EmojiButton

void EmojiButton::start() {
  if (mode == EmojiMode::Removed) world().destroy(gameObject());
}

void EmojiButton::tap() {
  const engine::GameObject* templ = bubble.get();
  if (!templ || mode == EmojiMode::Removed) return;
  if (mode == EmojiMode::Online) {
    if (ChatPanel* c = chat.get()) c->sendEmoji(templ->name());
  } else {
    // The method is found by its name in ENGINE_METHODS, so the two must be changed together.
    invoke("pretendedAnswer", world().random().range(kAnswerDelayLow, kAnswerDelayAfterHigh));
  }
  showBubble(world(), *templ, gameObject());
}

void EmojiButton::pretendedAnswer() {
  // Answers and places pair up by index, so the shorter list sets the limit: 6 answers and 4
  // places use pairs 0 to 3.
  const size_t count = std::min(answers.size(), answerPlaces.size());
  if (count == 0) return;
  const auto i = static_cast<size_t>(world().random().range(0, static_cast<int>(count)));
  engine::GameObject* templ = answers[i].get();
  engine::GameObject* place = answerPlaces[i].get();
  if (templ && place) showBubble(world(), *templ, *place);
}

// ------------------------------------------------------------------ EmojiBubble

void EmojiBubble::start() { invoke("hide", kBubbleSeconds); }

void EmojiBubble::hide() { world().destroy(gameObject()); }

}  // namespace game::online
