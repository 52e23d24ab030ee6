#pragma once
// Scene objects: a name, a tag, an active flag, a place in the tree, a
// transform and components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class World;

// Local position (x, y and depth z: smaller z is nearer the viewer), rotation
// about the view axis in degrees, local scale; plus a rectangle size and an
// anchor used by UI elements (the anchor places the object relative to its
// parent's rectangle; world objects have no size, so it does nothing there).
class Transform {
 public:
  explicit Transform(GameObject& owner) : m_owner(&owner) {}

  Vec3 localPosition() const { return m_localPosition; }
  void setLocalPosition(Vec3 p) { m_localPosition = p; }
  float localRotation() const { return m_localRotation; }
  void setLocalRotation(float degrees) { m_localRotation = degrees; }
  Vec3 localScale() const { return m_localScale; }
  void setLocalScale(Vec3 s) { m_localScale = s; }
  Vec2 size() const { return m_size; }
  void setSize(Vec2 s) { m_size = s; }
  Vec2 anchor() const { return m_anchor; }
  void setAnchor(Vec2 a) { m_anchor = a; }

  Affine2 localMatrix() const;
  Affine2 worldMatrix() const;
  Vec3 position() const;
  void setPosition(Vec3 world);
  float rotation() const;  // world rotation in degrees
  void setRotation(float worldDegrees);
  Vec3 lossyScale() const;
  Vec3 transformPoint(Vec3 local) const { return worldMatrix().apply(local); }
  Vec3 inverseTransformPoint(Vec3 world) const { return worldMatrix().inverse().apply(world); }
  void rotate(float degrees) { m_localRotation += degrees; }

  GameObject& gameObject() const { return *m_owner; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* m_owner;
  Vec3 m_localPosition{};
  float m_localRotation = 0;
  Vec3 m_localScale{1, 1, 1};
  Vec2 m_size{};
  Vec2 m_anchor{0.5f, 0.5f};
};

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return m_name; }
  void setName(std::string n) { m_name = std::move(n); }
  const std::string& tag() const { return m_tag; }
  void setTag(std::string t) { m_tag = std::move(t); }
  bool compareTag(std::string_view t) const { return m_tag == t; }

  bool activeSelf() const { return m_activeSelf; }
  bool activeInHierarchy() const;
  // Takes effect at once: behaviours below get onDisable/onEnable now, their
  // routines end on deactivation, and overlaps end at the next physics step.
  void setActive(bool active);

  GameObject* parent() const { return m_parent; }
  // Keeps the local transform unless keepWorldPosition is set.
  void setParent(GameObject* newParent, bool keepWorldPosition = false);
  size_t childCount() const { return m_children.size(); }
  GameObject* child(size_t index) const {
    return index < m_children.size() ? m_children[index].get() : nullptr;
  }
  GameObject* findChild(std::string_view name) const;       // direct child by name, active or not
  GameObject* findDescendant(std::string_view path) const;  // "A/B/C" below this object
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling();
  void setAsFirstSibling() { setSiblingIndex(0); }
  bool isChildOf(const GameObject& ancestor) const;

  Transform& transform() { return m_transform; }
  const Transform& transform() const { return m_transform; }
  World& world() const { return *m_world; }
  int sceneHandle() const { return m_scene; }
  uint64_t serial() const { return m_serial; }  // creation order, for stable event order
  bool isDestroyRequested() const { return m_destroyRequested; }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (auto* t = getComponent<T>()) return t;
    for (auto& ch : m_children) {
      if (!includeInactive && !ch->activeSelf()) continue;
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->m_parent)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return m_children; }
  Component* componentByType(std::string_view typeName) const;

  /// Runs the method of that name on every behaviour of this object that lists it; when
  /// none does, that is reported as an error and the answer is false.
  bool sendMessage(std::string_view method);
  /// Whether some behaviour of this object lists a method of that name.
  bool hasReceiver(std::string_view method) const;

 private:
  friend class World;
  void attach(std::unique_ptr<Component> c);
  void propagateActivation(bool nowActive);

  World* m_world;
  std::string m_name;
  std::string m_tag = "Untagged";
  bool m_activeSelf = true;
  bool m_destroyRequested = false;
  GameObject* m_parent = nullptr;
  std::vector<std::unique_ptr<GameObject>> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
  Transform m_transform;
  int m_scene = 0;
  uint64_t m_serial = 0;
};

}  // namespace engine
