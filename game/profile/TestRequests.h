#pragma once
// A test behaviour that exchanges a user record with a local web server:
// get() fetches "/user.json" into the input field on the same object, post()
// sends a small form there. Requests never block the frame; their results are
// applied on the main thread when they complete.
#include <string>
#include "game/core/CallNames.h"

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class TestRequests : public engine::Behaviour {
  ENGINE_COMPONENT(TestRequests)
  ENGINE_METHODS(TestRequests, {calls::get, &TestRequests::get}, {calls::post, &TestRequests::post})
 public:
  // The test server's address, without a trailing slash. Defaults to the
  // environment's LUDO_TEST_SERVER, or http://127.0.0.1:8080.
  static std::string serverAddress();
  static void setServerAddress(std::string address);

  void get();
  void post();

 private:
  engine::Routine fetch();
  engine::Routine upload();
};

}  // namespace game
