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

class PhoneSignInForm : public engine::Behaviour {
  ENGINE_COMPONENT(PhoneSignInForm)
 public:
  engine::Ref<engine::InputField> phoneNumber;
  engine::Ref<engine::InputField> verificationCode;
  engine::Ref<engine::InputField> countryCode;
  engine::Ref<engine::Text> statusText;
  engine::Ref<engine::Text> username;
  engine::Ref<engine::Text> Message;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> loginPanel;
  engine::Ref<engine::GameObject> menuPanel;
  engine::Ref<engine::GameObject> phonePanel;
  std::string verificationId;
  uint32_t codeTimeoutMs = 100000;
  static inline engine::Ref<PhoneSignInForm> Instance;

  void awake() override { Instance = engine::Ref<PhoneSignInForm>(this); }
};

}  // namespace game
