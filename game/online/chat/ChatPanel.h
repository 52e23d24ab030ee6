#pragma once
// The in-match chat panel and the emoji buttons. In an online match text and
// emoji travel over the chat service on the room's channel; the panel shows
// the latest lines of the conversation, one row per message with the sender
// the service stamped (see Conversation.h) and the words or the emoji's
// picture, counts what arrived, and shows an arriving emoji as a bubble at
// the other player's place. In a challenge match an emoji button
// answers with a pretended opponent's bubble after a short pause and sends
// nothing; in local and computer games the emoji buttons remove themselves.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Methods.h"
#include "game/online/match/Conversation.h"
#include "ludo/net/ChatClient.hpp"

namespace engine {
class GameObject;
class Image;
class InputField;
class Text;
}  // namespace engine

namespace game::online {

/// How the emoji buttons of a match behave.
enum class EmojiMode {
  Online,             // sent to the other player over the chat service
  PretendedOpponent,  // a challenge match: the computer answers with a bubble of its own
  Removed,            // local and computer games have none
};

/// One row of the conversation on the panel: who spoke, and their words or their emoji's picture.
struct ChatRow {
  engine::Ref<engine::GameObject> row;
  engine::Ref<engine::Text> speaker;  // "You :" or the sender's id and " :"
  engine::Ref<engine::Text> words;
  engine::Ref<engine::Image> picture;  // an emoji's picture, shown in place of its name
};

class ChatPanel : public engine::Behaviour, public ::ludo::net::ChatListener {
  ENGINE_COMPONENT(ChatPanel)
  ENGINE_METHODS(ChatPanel, {"sendTyped", &ChatPanel::sendTyped})
 public:
  engine::Ref<engine::InputField> input;  // the message being typed
  engine::Ref<engine::Text> typed;        // the typing line: what the field holds, as the player sees it
  std::vector<ChatRow> rows;              // the latest lines, oldest at the top
  engine::Ref<engine::Text> counter;      // messages received, empty before the first
  // Bubble templates by emoji name, shown at the sender's place when one arrives: placeOf(sender)
  // when set (a room of several players), else incomingPlace.
  std::vector<engine::Ref<engine::GameObject>> incomingBubbles;
  engine::Ref<engine::GameObject> incomingPlace;
  std::function<engine::GameObject*(const std::string& sender)> placeOf;
  std::string ownUserId;
  std::string channel;
  // The name of a sender by the user id the service stamped; the id itself when unset.
  std::function<std::string(const std::string& userId)> nameOf;
  // Publishes on the room's channel; set by the match, false when the chat is not connected.
  std::function<bool(const std::string& text)> publish;
  std::function<void()> messageSound;

  void start() override;
  /// Shows the field's words on the typing line, or its hint, paler, while nothing is typed.
  void update() override;
  /// Starts the conversation of a room: this player's id at the chat service and the room's channel.
  void open(std::string ownId, std::string roomChannel);

  /// Bound to the send button: sends the typed text and empties the field.
  void sendTyped();
  /// Sends an emoji by its bubble's name.
  bool sendEmoji(const std::string& name);
  /// A delivery of the chat service (ChatListener); other channels are not this match's.
  void onGetMessages(const std::string& channel, const ::ludo::net::StringList& senders,
                     const ::ludo::net::StringList& messages) override;

  const Conversation& conversationLog() const;
  /// The other player's last emoji shown here; empty before the first.
  const std::string& lastIncomingEmoji() const { return m_lastEmoji; }
  void exposeFields(engine::FieldSink& s) const override;

 private:
  bool send(const std::string& message);
  void showIncoming(const std::string& emoji, const std::string& sender);
  void showLatestLines();
  std::string emojiPicture(const std::string& emoji) const;
  std::optional<Conversation> m_log;
  std::string m_lastEmoji;
};

/// One emoji button; its bubble template's name is the emoji's name.
class EmojiButton : public engine::Behaviour {
  ENGINE_COMPONENT(EmojiButton)
  ENGINE_METHODS(EmojiButton, {"pretendedAnswer", &EmojiButton::pretendedAnswer}, {"tap", &EmojiButton::tap})
 public:
  engine::Ref<engine::GameObject> bubble;
  // The pretended opponent's answers and where each is shown (same length and order).
  std::vector<engine::Ref<engine::GameObject>> answers;
  std::vector<engine::Ref<engine::GameObject>> answerPlaces;
  EmojiMode mode = EmojiMode::Removed;
  engine::Ref<ChatPanel> chat;

  void start() override;
  /// Bound to the button: sends (online) or schedules the answer (challenge), and shows the bubble here.
  void tap();
  /// The pretended opponent's answer: one of its bubbles at its place.
  void pretendedAnswer();
};

/// A shown bubble: it goes away after a second.
class EmojiBubble : public engine::Behaviour {
  ENGINE_COMPONENT(EmojiBubble)
  ENGINE_METHODS(EmojiBubble, {"hide", &EmojiBubble::hide})
 public:
  void start() override;
  void hide();
};

/// Shows a copy of a bubble template under `parent`, active, for its second.
engine::GameObject* showBubble(engine::World& world, const engine::GameObject& bubbleTemplate,
                               engine::GameObject& parent);

}  // namespace game::online
