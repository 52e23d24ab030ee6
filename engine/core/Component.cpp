/*
 * Connects behaviours to their world and to their class's method table, for enabling, delayed
 * calls, routines and calls by name. setEnabled keeps onEnable and onDisable paired through
 * m_enableDelivered. Scheduling, cancelling and routine calls go straight to world(), so the
 * behaviour must be attached before they are used.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const { return m_gameObject->transform(); }
World& Component::world() const { return m_gameObject->world(); }

namespace {
void reportUnknownMethod(const Behaviour& b, std::string_view name, const char* what) {
  // An unattached behaviour has no world to ask for a path, so the place is left out.
  std::string where = b.isAttached() ? " on \"" + b.world().pathOf(b.gameObject()) + "\"" : std::string();
  logError(std::string(b.typeName()) + where + " has no method \"" + std::string(name) + "\": it " + what);
}
}  // namespace

void FieldSink::fieldObject(std::string_view name, const GameObject* obj) {
  field(name, FieldValue(obj ? obj->world().pathOf(*obj) : std::string()));
}

void Behaviour::setEnabled(bool on) {
  if (on == m_enabled) return;
  m_enabled = on;
  // While the object is inactive only the flag changes and no callback runs.
  if (!isAttached() || !gameObject().activeInHierarchy()) return;
  World& w = world();
  if (on) {
    if (!m_awoken) return;  // the pending flush enables it
    if (!m_enableDelivered) {
      // Set before the call, so that a setEnabled(false) made inside onEnable still gets its
      // onDisable.
      m_enableDelivered = true;
      onEnable();
    }
    if (!m_started) w.m_toStart.emplace_back(this);
  } else if (m_enableDelivered) {
    m_enableDelivered = false;
    onDisable();
  }
}

bool Behaviour::isActiveAndEnabled() const {
  return m_enabled && isAttached() && gameObject().activeInHierarchy();
}

void Behaviour::invoke(std::string name, double delay, std::function<void()> fn) {
  // The name is only a key here and need not be a listed method; -1 stands where invokeRepeating
  // passes its period.
  world().scheduleCall(*this, std::move(name), delay, -1, std::move(fn));
}

void Behaviour::invoke(const std::string& name, double delay) {
  // Checked now, so a wrong name is reported by the call that scheduled it and not after the
  // delay.
  if (!hasMethod(name)) {
    reportUnknownMethod(*this, name, "cannot be invoked");
    return;
  }
  Ref<Behaviour> self(this);
  // The call captures a Ref instead of this and tests it when its time comes; if the behaviour is
  // gone, nothing runs.
  world().scheduleCall(*this, name, delay, -1, [self, name] {
    if (Behaviour* b = self.get()) b->callMethod(name);
  });
}

void Behaviour::invokeRepeating(std::string name, double delay, double period, std::function<void()> fn) {
  world().scheduleCall(*this, std::move(name), delay, period, std::move(fn));
}

void Behaviour::invokeRepeating(const std::string& name, double delay, double period) {
  if (!hasMethod(name)) {
    reportUnknownMethod(*this, name, "cannot be invoked");
    return;
  }
  Ref<Behaviour> self(this);
  world().scheduleCall(*this, name, delay, period, [self, name] {
    if (Behaviour* b = self.get()) b->callMethod(name);
  });
}

void Behaviour::cancelInvoke(const std::string& name) { world().cancelCalls(*this, &name); }
void Behaviour::cancelInvoke() { world().cancelCalls(*this, nullptr); }
bool Behaviour::isInvoking(const std::string& name) const { return world().hasCall(*this, name); }

int Behaviour::startRoutine(Routine routine) { return world().startRoutine(*this, std::move(routine)); }
void Behaviour::stopRoutine(int id) { world().stopRoutine(*this, id); }
void Behaviour::stopAllRoutines() { world().stopRoutines(*this); }

bool Behaviour::hasMethod(std::string_view name) const {
  const MethodTable* table = methods();
  return table && table->has(name);
}

bool Behaviour::callMethod(std::string_view name) {
  // A class without a table and a table without the name end the same way: an error is logged and
  // false returned.
  if (const MethodTable* table = methods(); table && table->call(*this, name)) return true;
  reportUnknownMethod(*this, name, "cannot be called");
  return false;
}

}  // namespace engine
