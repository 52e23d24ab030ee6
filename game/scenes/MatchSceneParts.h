#pragma once
// Pieces of the match scene kept apart from the board: the art's names and
// the panels drawn over the board.
#include <string>
#include <string_view>

#include "engine/core/Handle.h"

namespace engine {
class World;
class GameObject;
class Scrollbar;
}  // namespace engine

namespace game {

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

// The board notice, speed slider, leave and rating panels, the hidden
// fixed-roll buttons and the result panel.
MatchPanels buildMatchPanels(engine::World& world, TurnController& gm, MatchSetup& setup);

}  // namespace game
