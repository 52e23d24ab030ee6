#pragma once
// The match set-up: which groups and dice backs are in play, the view turned
// so the main colour always sits bottom-left, each seat's dice, the board skin,
// and the first turn to the main player. Also the fixed-roll controls and the
// rating panel's button.
#include <array>
#include <string>
#include <vector>
#include "game/core/CallNames.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class MatchSetup : public engine::Behaviour {
  ENGINE_COMPONENT(MatchSetup)
  ENGINE_METHODS(MatchSetup, {calls::onlineStart, &MatchSetup::onlineStart},
                 {calls::openStorePage, &MatchSetup::openStorePage})
 public:
  using Obj = engine::Ref<engine::GameObject>;

  Obj backPanel;                                                   // the leave panel
  Obj ratePanel;                                                   // the invitation to rate the game
  std::vector<std::string> firstDiceFaces;                         // faces 1..6 of the first dice skin
  std::vector<std::string> secondDiceFaces;                        // faces 1..6 of the second dice skin
  std::vector<std::string> placeSprites;                           // place badges, first place first
  std::array<engine::Ref<engine::SpriteRenderer>, 4> placeBadges;  // badge at each seat's corner, by seat
  std::array<Obj, 4> playerDice;                                   // the dice by screen position
  std::array<Obj, 4> tokenGroups;                                  // the token groups by seat
  Obj mainCamera;
  Obj centre;
  std::array<Obj, 3> boards;     // board pictures for "LUDO" 1, 2, 3
  std::array<Obj, 4> diceBacks;  // dice backs by screen position
  static inline engine::Ref<MatchSetup> instance;
  std::array<Obj, 4> avatars;  // player pictures, kept upright with the board

  // The store page the rating panel opens.
  static constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.studio.ludo";

  void start() override;
  // The back key: closes the rating or leave panel on top, else opens the one the back button
  // opens; over the result panel it goes home as the panel's button does.
  void update() override;
  void onlineStart();
  // Every later roll of the active dice gives the number the object is named.
  void fixRoll(engine::GameObject& button);
  void openStorePage();

  bool setupDone() const { return m_done; }
  void exposeFields(engine::FieldSink& s) const override;

 private:
  engine::Routine setup();
  void fillTokensInPlay(bool writeBotColour);
  void turnView(float degrees);
  bool m_done = false;
};

// Fits the board's width to the screen on every aspect ratio.
class CameraFit : public engine::Behaviour {
  ENGINE_COMPONENT(CameraFit)
 public:
  void start() override;
};

}  // namespace game
