#pragma once
// Components sit on game objects. Behaviours are the game's own components:
// they get the lifecycle calls, frame ticks, taps and overlap events.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Methods.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class World;
class TriggerArea;
class Transform;

// Declares the type name (for the console and snapshots) and the copy used
// when a template is instantiated.
#define ENGINE_COMPONENT(Type)                            \
 public:                                                  \
  const char* typeName() const override { return #Type; } \
  std::unique_ptr<::engine::Component> clone() const override { return std::make_unique<Type>(*this); }

// One exposed field value, for snapshots.
using FieldValue =
    std::variant<bool, int64_t, double, std::string, std::vector<int64_t>, std::vector<std::string>>;

class FieldSink {
 public:
  virtual ~FieldSink() = default;
  virtual void field(std::string_view name, FieldValue value) = 0;
  void field(std::string_view name, int v) { field(name, FieldValue(int64_t(v))); }
  void field(std::string_view name, float v) { field(name, FieldValue(double(v))); }
  void field(std::string_view name, const char* v) { field(name, FieldValue(std::string(v))); }
  // A reference to an object shows as its path, or null-like "" when empty.
  void fieldObject(std::string_view name, const GameObject* obj);
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other) : Object(other) {}  // a copy starts unattached and unawoken
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  virtual const char* typeName() const = 0;
  virtual std::unique_ptr<Component> clone() const = 0;

  GameObject& gameObject() const { return *m_gameObject; }
  Transform& transform() const;
  World& world() const;
  bool isAttached() const { return m_gameObject != nullptr; }

  // Fields shown by `snapshot` in the console; behaviours add their state.
  virtual void exposeFields(FieldSink&) const {}

 protected:
  // Called by the world when the object becomes active the first time (once),
  // and around activation changes. Engine components use them for upkeep.
  virtual void onAttach() {}

 private:
  friend class GameObject;
  friend class World;
  friend class Behaviour;
  GameObject* m_gameObject = nullptr;
  bool m_awoken = false;
  bool m_enableDelivered = false;  // onEnable has run and onDisable not since
  bool m_started = false;
  bool m_destroyDelivered = false;
};

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Component(other), m_enabled(other.m_enabled) {}

  bool enabled() const { return m_enabled; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Lifecycle, in this order: awake (first activation), onEnable, start (once,
  // before the first frame tick after creation), update every frame tick,
  // onDisable on deactivation, onDestroy when destroyed.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Overlap events, once per physics step, for each pair in both directions.
  virtual void onTriggerEnter(TriggerArea& other) {}
  virtual void onTriggerStay(TriggerArea& other) {}
  virtual void onTriggerExit(TriggerArea& other) {}

  // Pointer on the trigger area of this object (world objects).
  virtual void onMouseDown() {}
  virtual void onMouseUp() {}
  virtual void onMouseUpAsButton() {}
  // Pointer on a UI element of this object (or its children without handlers).
  virtual bool wantsPointerEvents() const { return false; }
  virtual void onPointerDown() {}
  virtual void onPointerUp() {}
  virtual void onPointerClick() {}

  virtual void onApplicationFocus(bool focused) {}
  virtual void onApplicationQuit() {}

  // Delayed and repeating calls, keyed by name for cancelling and testing.
  void invoke(std::string name, double delay, std::function<void()> fn);
  // Runs the method of that name later; a name the class does not list is an error.
  void invoke(const std::string& name, double delay);
  void invokeRepeating(std::string name, double delay, double period, std::function<void()> fn);
  void invokeRepeating(const std::string& name, double delay, double period);
  void cancelInvoke(const std::string& name);
  void cancelInvoke();
  bool isInvoking(const std::string& name) const;

  // Runs the routine to its first wait at once; it then goes on once per
  // frame tick until it returns, is stopped, or this behaviour ends.
  int startRoutine(Routine routine);
  void stopRoutine(int id);
  void stopAllRoutines();

  /// The methods this class lets others call by name (ENGINE_METHODS); none by default.
  virtual const MethodTable* methods() const { return nullptr; }
  bool hasMethod(std::string_view name) const;
  /// Runs the method of that name; an unknown name is reported as an error and returns false.
  bool callMethod(std::string_view name);

 private:
  bool m_enabled = true;
};

}  // namespace engine
