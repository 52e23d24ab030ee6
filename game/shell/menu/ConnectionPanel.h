#pragma once
// The panel the online button opens while the game is not connected yet: it
// says it is connecting, opens the online panel by itself once the lobby is
// joined, and says there is no connection, with a button to try again, when
// the network or the server cannot be reached. One press of ONLINE is enough.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

inline constexpr const char* kConnectingText = "Connecting...";
inline constexpr const char* kNoConnectionText = "No Internet connection";

class ConnectionPanel : public engine::Behaviour {
  ENGINE_COMPONENT(ConnectionPanel)
 public:
  engine::Ref<engine::Text> status;
  engine::Ref<engine::GameObject> retry;        // shown once connecting has failed
  engine::Ref<engine::GameObject> onlinePanel;  // opened once the lobby is joined

  /// Opens the panel and connects; `reachable` false: says there is no connection at once.
  void open(bool reachable);
  /// The retry button: connects again.
  void tryAgain();
  void update() override;

 private:
  void showFailure();
  bool m_asked = false;  // a connection was asked for and has not failed yet
};

}  // namespace game
