/*
 * Keeps objects in a tree and works out their transforms, active state and components along it. A
 * parent owns its children and the world owns the roots, so changing parent moves a unique_ptr
 * from one list to another. World position, rotation and scale are not stored but computed by
 * walking up the parents on each request. When an object's effective activity changes,
 * propagateActivation tells the world, and attach registers new components there.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// ---------------------------------------------------------------- Transform

Affine2 Transform::localMatrix() const {
  Vec3 p = m_localPosition;
  if (const GameObject* parent = m_owner->parent()) {
    Vec2 ps = parent->transform().size();
    // The anchor is a fraction of the parent's size, measured from its centre: 0.5 adds nothing,
    // and 1 under a parent 200 wide adds 100.
    p.x += (m_anchor.x - 0.5f) * ps.x;
    p.y += (m_anchor.y - 0.5f) * ps.y;
  }
  return Affine2::trs(p, m_localRotation, m_localScale);
}

Affine2 Transform::worldMatrix() const {
  Affine2 m = localMatrix();
  for (const GameObject* p = m_owner->parent(); p; p = p->parent()) m = p->transform().localMatrix() * m;
  return m;
}

Vec3 Transform::position() const {
  Affine2 m = worldMatrix();
  return {m.tx, m.ty, m.tz};
}

void Transform::setPosition(Vec3 world) {
  if (const GameObject* parent = m_owner->parent()) {
    Vec3 local = parent->transform().worldMatrix().inverse().apply(world);
    // undo the anchor offset that localMatrix adds back
    Vec2 ps = parent->transform().size();
    // With anchor.x 1 and a parent 200 wide, a local x of 130 is stored as 30.
    local.x -= (m_anchor.x - 0.5f) * ps.x;
    local.y -= (m_anchor.y - 0.5f) * ps.y;
    m_localPosition = local;
  } else {
    m_localPosition = world;
  }
}

float Transform::rotation() const {
  float r = m_localRotation;
  // Angles are summed without wrapping: 350 under a parent at 20 gives 370.
  for (const GameObject* p = m_owner->parent(); p; p = p->parent()) r += p->transform().localRotation();
  return r;
}

void Transform::setRotation(float worldDegrees) {
  float parentRot = m_owner->parent() ? m_owner->parent()->transform().rotation() : 0.0f;
  m_localRotation = worldDegrees - parentRot;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = m_localScale;
  for (const GameObject* p = m_owner->parent(); p; p = p->parent()) {
    Vec3 ps = p->transform().localScale();
    s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
  }
  return s;
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World& world, std::string name)
    : m_world(&world), m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() {
  // children first, then own components, while this object is still whole
  m_children.clear();
  // Component destructors can still reach back through this object: AudioSource's asks it for the
  // world to free its voice.
  m_components.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->m_parent)
    if (!o->m_activeSelf) return false;
  return true;
}

void GameObject::setActive(bool active) {
  if (active == m_activeSelf) return;
  bool was = activeInHierarchy();
  m_activeSelf = active;
  bool now = activeInHierarchy();
  m_world->markDirty();
  // Under an inactive parent the flag changes but the effective state does not, so there is
  // nothing to propagate.
  if (was != now) propagateActivation(now);
}

void GameObject::propagateActivation(bool nowActive) {
  if (nowActive)
    m_world->onObjectActivated(*this);
  else
    m_world->onObjectDeactivated(*this);
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
  if (newParent == m_parent) return;
  for (GameObject* p = newParent; p; p = p->m_parent)
    if (p == this) return;  // never under itself
  // Read before the move, since both walk the old chain of parents.
  Vec3 worldPos = m_transform.position();
  float worldRot = m_transform.rotation();
  bool was = activeInHierarchy();

  std::unique_ptr<GameObject> self;
  auto& from = m_parent ? m_parent->m_children : m_world->m_roots;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == this) {
      // Ownership is taken out of the list first, as erasing the entry while it still held the
      // object would delete it.
      self = std::move(*it);
      from.erase(it);
      break;
    }
  m_parent = newParent;
  if (newParent) {
    newParent->m_children.push_back(std::move(self));
  } else {
    m_world->m_roots.push_back(std::move(self));
  }
  if (keepWorldPosition) {
    // Scale is not carried over. With keepWorldPosition off, the local values stay and are read
    // against the new parent.
    m_transform.setPosition(worldPos);
    m_transform.setRotation(worldRot);
  }
  bool now = activeInHierarchy();
  m_world->markDirty();
  if (was != now) propagateActivation(now);
}

GameObject* GameObject::findChild(std::string_view name) const {
  // Names may repeat; the first in sibling order is returned, active or not.
  for (auto& c : m_children)
    if (c->m_name == name) return c.get();
  return nullptr;
}

// Follows one name per step: "a/b" finds child a, then b in it. An empty path gives this object.
// There is no going back, so of two children named a only the first is searched.
GameObject* GameObject::findDescendant(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    cur = cur->findChild(part);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

int GameObject::siblingIndex() const {
  const auto& list = m_parent ? m_parent->m_children : m_world->m_roots;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::setSiblingIndex(int index) {
  auto& list = m_parent ? m_parent->m_children : m_world->m_roots;
  int cur = siblingIndex();
  if (cur < 0) return;
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (index == cur) return;
  auto self = std::move(list[cur]);
  list.erase(list.begin() + cur);
  // The index is the final position, after the removal: moving A to 2 in A B C D gives B C A D.
  list.insert(list.begin() + index, std::move(self));
  m_world->markDirty();
}

void GameObject::setAsLastSibling() {
  auto& list = m_parent ? m_parent->m_children : m_world->m_roots;
  setSiblingIndex(static_cast<int>(list.size()) - 1);
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
  for (const GameObject* p = m_parent; p; p = p->m_parent)
    if (p == &ancestor) return true;
  return false;
}

Component* GameObject::componentByType(std::string_view typeName) const {
  // Compares the text of the reported type name, so a derived component reporting its own name is
  // not found under its base's.
  for (auto& c : m_components)
    if (typeName == c->typeName()) return c.get();
  return nullptr;
}

bool GameObject::sendMessage(std::string_view method) {
  // collect first: a method may add or remove components
  std::vector<Ref<Behaviour>> targets;
  for (auto& c : m_components)
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->hasMethod(method)) targets.emplace_back(b);
  if (targets.empty()) {
    logError("no behaviour on \"" + m_world->pathOf(*this) + "\" has a method \"" + std::string(method) +
             "\"");
    return false;
  }
  // Being disabled does not exclude a behaviour, and one destroyed by an earlier call is skipped.
  for (auto& r : targets)
    if (Behaviour* b = r.get()) b->callMethod(method);
  return true;
}

bool GameObject::hasReceiver(std::string_view method) const {
  for (auto& c : m_components)
    if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && b->hasMethod(method)) return true;
  return false;
}

void GameObject::attach(std::unique_ptr<Component> c) {
  // Set before registering, because the component reaches its world through this pointer.
  c->m_gameObject = this;
  Component* raw = c.get();
  m_components.push_back(std::move(c));
  m_world->registerComponent(*raw);
  m_world->m_created.emplace_back(raw);
  m_world->markDirty();
}

}  // namespace engine
