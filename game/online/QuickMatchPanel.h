#pragma once
// The quick match panel over the online panel: PLAY NOW with strangers at a
// stake (100, 500 or 1,000 coins each) for two or four players. While the
// server looks for partners it reads "Looking for players... 0:07" with a
// cancel button; after kOfferComputerAfterSeconds without any it also offers
// the computer instead (an offline match, nothing at stake). Once the room is
// full the match starts by itself. Closing the panel stops looking.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Methods.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game::online {

class OnlineSession;

// Data: what the panel writes.
inline constexpr const char* kPlayersFound = "Players found: the match is starting";

/// "1,000": a stake as the buttons show it.
std::string stakeLabel(int coins);

class QuickMatchPanel : public engine::Behaviour {
  ENGINE_COMPONENT(QuickMatchPanel)
  ENGINE_METHODS(QuickMatchPanel, {"playNow", &QuickMatchPanel::playNow},
                 {"cancel", &QuickMatchPanel::cancel}, {"playComputer", &QuickMatchPanel::playComputer})
 public:
  engine::Ref<engine::GameObject> choosing;   // the stake and size rows and PLAY NOW
  engine::Ref<engine::GameObject> searching;  // the search's clock and CANCEL
  engine::Ref<engine::GameObject> offer;      // PLAY THE COMPUTER, once no partners came in time
  std::array<engine::Ref<engine::Button>, 3> stakeButtons;  // by kQuickMatchStakes
  std::array<engine::Ref<engine::Button>, 2> sizeButtons;   // by kQuickMatchSizes
  engine::Ref<engine::Text> stakeText;                      // what the winner takes and each other loses
  engine::Ref<engine::Text> searchText;       // "Looking for players... 0:07", or that they were found
  engine::Ref<engine::Text> searchStakeText;  // what is looked for: "4 PLAYERS  /  WIN +300  /  LOSE -100"
  engine::Ref<engine::Text> offerText;        // "No players found yet"
  int stake = 100;
  int players = 2;

  void onEnable() override;
  void onDisable() override;
  void update() override;

  void chooseStake(int coins);
  void chooseSize(int count);
  /// PLAY NOW: asks the server for strangers at the stake and size chosen.
  void playNow();
  /// CANCEL: stops looking (or leaves the room of partners still gathering).
  void cancel();
  /// PLAY THE COMPUTER: stops looking and plays the same number of seats offline, with no stake.
  void playComputer();

  void exposeFields(engine::FieldSink& s) const override;

 private:
  OnlineSession* session() const;
  void refresh();
};

}  // namespace game::online
