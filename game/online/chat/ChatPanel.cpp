#include "game/online/chat/ChatPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"

namespace game::online {

namespace {
constexpr float kHintAlpha = 0.45f;  // the hint of an empty typing line, paler than words typed
}  // namespace

engine::GameObject* showBubble(engine::World& world, const engine::GameObject& bubbleTemplate,
                               engine::GameObject& parent) {
  engine::GameObject& copy = world.instantiate(bubbleTemplate, &parent);
  copy.setName(bubbleTemplate.name());
  if (!copy.getComponent<EmojiBubble>()) copy.addComponent<EmojiBubble>();
  copy.setActive(true);
  return &copy;
}

// ------------------------------------------------------------------ ChatPanel

void ChatPanel::start() {
  if (!m_log) open(ownUserId, channel);
}

void ChatPanel::open(std::string ownId, std::string roomChannel) {
  ownUserId = std::move(ownId);
  channel = std::move(roomChannel);
  std::vector<std::string> names;
  for (const auto& b : incomingBubbles)
    if (const engine::GameObject* t = b.get()) names.push_back(t->name());
  m_log.emplace(ownUserId, std::move(names));
  if (engine::Text* c = counter.get()) c->text.clear();
}

void ChatPanel::update() {
  // an input field holds its words but draws nothing: without this line the player types blind
  engine::Text* line = typed.get();
  const engine::InputField* field = input.get();
  if (!line || !field) return;
  const bool nothingTyped = field->text().empty();
  line->text = nothingTyped ? field->placeholder : field->text();
  line->color.a = nothingTyped ? kHintAlpha : 1.0f;
}

void ChatPanel::sendTyped() {
  engine::InputField* field = input.get();
  if (!field || field->text().empty()) return;  // an empty line says nothing to anyone
  if (publish && publish(field->text())) field->setText("");
}

bool ChatPanel::sendEmoji(const std::string& name) { return publish && publish(name); }

void ChatPanel::onGetMessages(const std::string& from, const ::ludo::net::StringList& senders,
                              const ::ludo::net::StringList& messages) {
  if (!m_log || from != channel) return;
  const std::vector<Conversation::Line> lines = m_log->receive(senders, messages);
  if (lines.empty()) return;
  if (messageSound) messageSound();
  if (engine::Text* t = conversation.get()) t->text = m_log->text();
  if (engine::Text* c = counter.get()) c->text = m_log->counterText();
  for (const Conversation::Line& line : lines)
    if (line.emoji && !line.own) showIncoming(line.message, line.sender);
}

void ChatPanel::showIncoming(const std::string& emoji, const std::string& sender) {
  m_lastEmoji = emoji;
  engine::GameObject* place = placeOf ? placeOf(sender) : nullptr;
  if (!place) place = incomingPlace.get();
  if (!place) return;
  for (const auto& b : incomingBubbles)
    if (const engine::GameObject* t = b.get(); t && t->name() == emoji) showBubble(world(), *t, *place);
}

const Conversation& ChatPanel::conversationLog() const {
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
    invoke("pretendedAnswer", world().random().range(kAnswerDelayLow, kAnswerDelayAfterHigh));
  }
  showBubble(world(), *templ, gameObject());
}

void EmojiButton::pretendedAnswer() {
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
