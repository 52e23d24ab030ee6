#pragma once
// The phone-number sign-in form's scene references. There is no sign-in
// server: nothing here sends a code or verifies one.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class Text;
class Button;
class InputField;
}  // namespace engine

namespace game {

class FirebaseAuthPhone : public engine::Behaviour {
  ENGINE_COMPONENT(FirebaseAuthPhone)
 public:
  engine::Ref<engine::InputField> phoneNumber;
  engine::Ref<engine::InputField> verificationCode;
  engine::Ref<engine::InputField> CuntryCode;
  engine::Ref<engine::Text> statusText;
  engine::Ref<engine::Text> username;
  engine::Ref<engine::Text> Message;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> LoginPanel;
  engine::Ref<engine::GameObject> MenuPanel;
  engine::Ref<engine::GameObject> PhoneAuth;
  std::string verificationId;
  uint32_t phoneAuthTimeoutMs = 100000;
  static inline engine::Ref<FirebaseAuthPhone> Instance;

  void awake() override { Instance = engine::Ref<FirebaseAuthPhone>(this); }
};

}  // namespace game
