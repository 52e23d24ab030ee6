#pragma once
// The offline match controller: whose turn it is, which tokens may use a
// roll, walking a token square by square, captures' bonus rolls, places and
// the end of the match, and the computer's choice.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Scrollbar;
}  // namespace engine

namespace game {

class coinScript;
class Dics;

class GameManager : public engine::Behaviour {
  ENGINE_COMPONENT(GameManager)
 public:
  using Obj = engine::Ref<engine::GameObject>;

  engine::Ref<engine::Scrollbar> scrollbar;  // the walking-speed slider
  std::array<Obj, 4> MainToken;              // the main player's four tokens
  Obj BlueBlink, RedBlink, GreenBlink, YellowBlink;
  float speed = 0.025f;     // period of the walking call
  float distanceCover = 0;  // world units covered per walking call
  Obj TrailBlue, TrailGreen, TrailYellow, TrailRed;
  std::vector<Obj> TargetPoint;  // squares by index; 0 is no square
  Obj winPanel;
  std::vector<Obj> Bot_Coin;        // the computer's candidates of the roll being chosen
  std::array<Obj, 4> upPlayerDics;  // each seat's dice, by seat
  int blueHomeCoin = 0, greenHomeCoin = 0, yellowHomeCoin = 0, redHomeCoin = 0;
  engine::Vec3 Target{};
  std::array<Obj, 4> coin_Object;  // by seat: a token of each colour in play
  int Rank = 0;                    // places given so far
  std::array<Obj, 4> rank_;        // by place: a token of the colour that took it
  bool wait = false;               // a six is being played: the seat rolls again
  Obj autoMoveObject;              // the token "AutoMave" moves
  bool notPlayer_1 = false, notPlayer_2 = false, notPlayer_3 = false, notPlayer_4 = false;
  int numberOfsix = 0;

  static inline engine::Ref<GameManager> GameController;

  // Lets the computer play the main seat too (headless benchmarks and soak runs).
  bool allSeatsByComputer = false;

  GameManager();

  void start() override;
  void update() override;
  void onApplicationQuit() override { LeaveGame(); }

  // ----- set-up
  void setDiceObject(engine::GameObject* Dice1, engine::GameObject* Dice2, engine::GameObject* Dice3,
                     engine::GameObject* Dice4);

  // ----- turns
  void DicsvalueSet();
  void PlayerChange();
  void buttonComponentTrue(int player);
  void AutoMave();
  void TapBot();
  void change();

  // ----- walking
  void Move(engine::GameObject& coinObj);
  void startMove();
  void movef();
  void CreateTrail(engine::GameObject& Token);
  void changeSpeed();
  void coinCut();

  // ----- the end
  // After a token of seat `seat` has reached its centre ("HOME!").
  void tokenFinished(engine::GameObject& token);
  void checkWinOnline();
  // Bound to the leave button; also run when the application quits.
  void LeaveGame();

  // ----- reading the state
  bool seatFinished(int seat) const;
  int homeCount(const std::string& colour) const;
  bool isComputerSeat(int seat) const;
  engine::GameObject* highlightOf(int seat) const;
  Dics* diceBodyOf(int seat) const;
  engine::Vec3 squarePosition(int square) const;
  void exposeFields(engine::FieldSink& s) const override;

 private:
  void checkWin();
  void AutoMoveBot();
  void markFinished(int seat);
  int& homeCounter(const std::string& colour);
  bool m_left = false;  // the stake is settled once, when the scene is left
};

}  // namespace game
