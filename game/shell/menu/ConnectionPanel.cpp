/*
 * Shows the progress of a connection attempt and hands over to the online panel. Opening either
 * reports failure at once or starts an attempt; from then on update() polls the rooms service each
 * frame, since no callback reports the result.
 */
#include "game/shell/menu/ConnectionPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"
#include "game/core/RoomsGateway.h"

namespace game {

void ConnectionPanel::open(bool reachable) {
  gameObject().setActive(true);
  if (!reachable) {
    showFailure();
    return;
  }
  tryAgain();
}

void ConnectionPanel::tryAgain() {
  if (engine::Text* t = status.get()) t->text = kConnectingText;
  if (engine::GameObject* r = retry.get()) r->setActive(false);
  m_asked = true;
  if (auto* rooms = world().service<RoomsGateway>()) rooms->connectForPlayer();
}

void ConnectionPanel::showFailure() {
  m_asked = false;
  if (engine::Text* t = status.get()) t->text = kNoConnectionText;
  if (engine::GameObject* r = retry.get()) r->setActive(true);
}

void ConnectionPanel::update() {
  auto* rooms = world().service<RoomsGateway>();
  if (!rooms) return;
  // Tested before m_asked, so a connection that completes after the failure text appeared still
  // hands over.
  if (rooms->inLobby() || rooms->inRoom()) {
    // connected: the online panel takes over
    gameObject().setActive(false);
    if (engine::GameObject* p = onlinePanel.get()) p->setActive(true);
    return;
  }
  // showFailure() clears m_asked, so this fires once per attempt.
  if (m_asked && !rooms->connecting()) showFailure();
}

}  // namespace game
