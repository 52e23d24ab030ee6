#pragma once
// The match set-up: which groups and dice backs are in play, the view turned
// so the main colour always sits bottom-left, each seat's dice, the board skin,
// and the first turn to the main player. Also the fixed-roll controls and the
// rating panel's button.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class set : public engine::Behaviour {
  ENGINE_COMPONENT(set)
 public:
  using Obj = engine::Ref<engine::GameObject>;

  Obj BackPanel;                                                    // the leave panel
  Obj RatePanel;                                                    // the invitation to rate the game
  std::vector<std::string> Dice;                                    // faces 1..6 of the first dice skin
  std::vector<std::string> Dice1;                                   // faces 1..6 of the second dice skin
  std::vector<std::string> Rank;                                    // place badges, first place first
  std::array<engine::Ref<engine::SpriteRenderer>, 4> RankRenderer;  // badge at each seat's corner, by seat
  std::array<Obj, 4> upPlayerDicsBotScene;
  std::array<Obj, 4> upPlayerDics;  // the dice by screen position
  std::array<Obj, 4> coin;          // the token groups by seat
  Obj mainCamera;
  Obj center;
  Obj OnlineManager;
  std::array<Obj, 3> Ludo;  // board pictures for "LUDO" 1, 2, 3
  std::array<Obj, 4> ChildcoinBlue;
  std::array<Obj, 4> diceBack;  // dice backs by screen position
  std::array<Obj, 4> ChildcoinGreen;
  static inline engine::Ref<set> setInstance;
  bool DiceCreate = false;
  std::array<Obj, 4> Avtar;  // player pictures, kept upright with the board

  // The store page the rating panel opens.
  static constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.studio.ludo";

  set();

  void start() override;
  void OnlineStart();
  // Every later roll of the active dice gives the number the object is named.
  void DicsValueSet(engine::GameObject& button);
  void OpenUrl();

  bool setupDone() const { return m_done; }
  void exposeFields(engine::FieldSink& s) const override;

 private:
  engine::Routine setup();
  void fillTokensInPlay(bool writeBotColour);
  void turnView(float degrees);
  bool m_done = false;
};

// Fits the board's width to the screen on every aspect ratio.
class CameraSet : public engine::Behaviour {
  ENGINE_COMPONENT(CameraSet)
 public:
  void start() override;
};

}  // namespace game
