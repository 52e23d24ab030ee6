#pragma once
// The turn controller of Snake and Ladder: two players, player 1 (Blue)
// and player 2 (Yellow), the computer playing Yellow in a game against it.
// A token enters on a 1; the entering 1 and every 6 on the board give the
// same player another roll; a roll past 100 is lost; the finish is exact.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

class SL_GameManager : public engine::Behaviour {
  ENGINE_COMPONENT(SL_GameManager)
 public:
  static inline bool OnCLickedPlusIcom = false;
  static inline int PlayerIndex = 1;  // whose turn it is: 1 (Blue) or 2 (Yellow)
  static inline engine::Ref<SL_GameManager> Instance;

  static constexpr int kMenuSceneIndex = 0;
  static constexpr double kExtraRollDelay = 1.0;   // "NoChangePlayer", and a lost roll's "ChangePlayer"
  static constexpr double kTurnChangeDelay = 1.4;  // "ChangePlayer" after a walk
  static constexpr double kComputerTapDelay = 0.5;
  static constexpr double kWinPanelDelay = 1.0;

  SL_GameManager();

  void awake() override { Instance = this; }
  void start() override;

  // Buttons.
  void OnClickNewGame();
  void OnAppExit();
  void OnclickPlusIcon();
  void OnclickWatchAdd() {}  // no advert is built: watching grants nothing
  void OncompleteAd();

  // Applies a roll to a token's scene object; called when a dice's roll animation ends.
  void Move(engine::GameObject& token, int value);

  void exposeFields(engine::FieldSink& s) const override;

 private:
  void ChangePlayer();
  void NoChangePlayer();
  void WinPanel();
  void OnWin(int Index);
  void showTurnDice();
};

}  // namespace game
