#pragma once
// Pieces of the match scene kept apart from the board: the art's names and
// the panels drawn over the board.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class World;
class GameObject;
class Scrollbar;
class SpriteRenderer;
class Image;
class Text;
class Button;
}  // namespace engine

namespace game {

namespace online {
enum class EmojiMode;
class ChatPanel;
}  // namespace online

class TurnController;
class MatchSetup;

namespace art {
inline constexpr int kTokenSkins = 3;
// Token skin 1..3 of a colour: "tokens/pawn/blue".
std::string tokenSprite(int skin, std::string_view colour);
// The folder of dice skin 1 or 2: "dice/classic".
std::string diceSkin(int skin);
// Board skin 1..3: "boards/classic".
std::string boardSprite(int skin);
}  // namespace art

// A spreading distance as a safe square's name: "0.035".
std::string fmtSpread(float spread);

struct MatchPanels {
  engine::Ref<engine::Scrollbar> speed;
  engine::Ref<engine::GameObject> resultPanel;
  engine::Ref<engine::GameObject> backPanel;
  engine::Ref<engine::GameObject> ratePanel;
};

// What the leave panel, the rating panel and the fixed-roll buttons do.
struct BoardCanvasActions {
  std::function<void()> leave;
  std::function<void()> rate;
  std::function<void(engine::GameObject& button)> fixRoll;  // the button's name is the face
  std::function<void(float value)> speedChanged;            // the walking-speed slider; none when unset
  // Holding the speed slider's caption for 4 s reveals the fixed-roll buttons: offline only,
  // since online the roll is not this device's to fix.
  bool longPressRevealsFixedRolls = false;
};

/// The canvas over the board ("Canvas"): the board notice, the back button with its leave and
/// rating panels, the hidden fixed-roll buttons and the walking-speed slider.
engine::GameObject& buildBoardCanvas(engine::World& world, const BoardCanvasActions& actions,
                                     MatchPanels& out);

// The board's parts that the offline and the online match share, built first by the match scene.
struct BoardParts {
  engine::Ref<engine::GameObject> camera;
  std::array<engine::Ref<engine::GameObject>, 3> boards;      // skins 1..3
  std::vector<engine::Ref<engine::GameObject>> squares;       // by square 0..76
  std::array<engine::Ref<engine::GameObject>, 4> highlights;  // each seat's turn marker, by seat
  std::array<engine::Ref<engine::GameObject>, 4> groups;      // token groups by seat (empty when not built)
  std::array<engine::Ref<engine::GameObject>, 4> trails;      // trail mark templates by seat
  std::array<engine::Vec3, 4> diceSpots;  // dice places by screen position, in the camera's frame
  float diceFace = 0;
  float dicePlate = 0;
};
inline constexpr float kTokenScale = 0.2035577f;  // a token's own scale; its picture is sized in those units

/// The online match over the shared board: the match controller, two dice, the chat panel, the result.
void buildOnlineMatch(engine::World& world, const BoardParts& board);
/// The emoji buttons of a match: sent online, answered by the pretended opponent in a challenge match,
/// removed in local and computer games. `answerPlace` is where the pretended answers show.
void buildEmojiButtons(engine::World& world, engine::GameObject& parent, online::EmojiMode mode,
                       online::ChatPanel* chat, engine::GameObject* answerPlace);
/// A sprite on `obj`, drawn `size` big at sorting order `order`.
engine::SpriteRenderer& addSprite(engine::GameObject& obj, std::string name, engine::Vec2 size,
                                  int order = 0);

// Building blocks of the canvases' widgets, in the canvas's reference units.
namespace ui {
/// Text on the cream panels: dark ink, as the menu's.
inline constexpr engine::Color kInkOnCream{0.30f, 0.17f, 0.07f, 1};
/// The canvases' reference screen (portrait), centre at the origin, y up.
inline constexpr engine::Vec2 kReferenceScreen = {1080, 1920};
/// The result panel's canvas lies over every other canvas of the match.
inline constexpr int kResultCanvasOrder = 10;
/// The winner's line on a result panel.
inline constexpr float kWinnerFontSize = 80;
engine::GameObject& uiObject(engine::World& world, const std::string& name, engine::GameObject& parent,
                             engine::Vec2 at, engine::Vec2 size);
engine::Image& image(engine::GameObject& obj, std::string sprite, bool catches = true);
engine::Text& text(engine::World& world, engine::GameObject& parent, const std::string& name,
                   std::string words, float size, engine::Vec2 at = {}, engine::Vec2 box = {800, 120});
engine::Button& button(engine::World& world, engine::GameObject& parent, const std::string& name,
                       const std::string& sprite, engine::Vec2 at, engine::Vec2 size,
                       const std::string& label = {});
/// A label that follows the language: the string table's text for `key`.
engine::Text& localised(engine::Text& label, std::string key);
/// A button whose label follows the language.
engine::Button& localised(engine::Button& b, std::string key);
}  // namespace ui

// The board notice, speed slider, leave and rating panels, the hidden
// fixed-roll buttons and the result panel.
MatchPanels buildMatchPanels(engine::World& world, TurnController& gm, MatchSetup& setup);

}  // namespace game
