#pragma once
// The challenge panel: a stake match against one computer seat shown as an
// opponent just found online. Opening it starts a pretended search; the
// opponent appears 2.5 to 7 s later and only then can the match start.
#include <string>
#include <vector>
#include "game/core/CallNames.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class Button;
class Text;
}  // namespace engine

namespace game {

class ChallengeMatch : public engine::Behaviour {
  ENGINE_COMPONENT(ChallengeMatch)
  ENGINE_METHODS(ChallengeMatch, {calls::showSearch, &ChallengeMatch::showSearch},
                 {calls::findOpponent, &ChallengeMatch::findOpponent},
                 {calls::showStake, &ChallengeMatch::showStake},
                 {calls::showStakeToWin, &ChallengeMatch::showStakeToWin})
 public:
  engine::Ref<engine::GameObject> searchAnimation;  // the searching animation
  engine::Ref<engine::GameObject> opponentImage;    // the opponent's picture (an image)
  engine::Ref<engine::GameObject> searchCaption;    // the searching caption
  engine::Ref<engine::GameObject> stakeText;        // shown 0.5 s after the opponent is found
  engine::Ref<engine::GameObject> stakeToWin;       // replaces `stakeText` 1 s later
  // The opponents' pictures: the player icon list's pictures, in its order.
  std::vector<std::string> opponentPictures;
  engine::Ref<engine::Button> playButton;

  void onEnable() override;
  void onDisable() override;
  void raiseStake(engine::Text& label);
  void lowerStake(engine::Text& label);
  void showSearch();
  void findOpponent();
  void showStake();
  void showStakeToWin();
};

}  // namespace game
