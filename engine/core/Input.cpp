// Pointer routing: UI first (canvases by sorting order, the top-most
// element that catches the pointer), otherwise the trigger area under the
// point nearest the viewer.
#include <algorithm>

#include "engine/core/Physics.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"

namespace engine {

// An active camera tagged MainCamera wins wherever it stands in the list; without one the first
// active camera serves, and with no active camera the result is null.
Camera* World::mainCamera() const {
  Camera* first = nullptr;
  for (auto& r : m_cameras) {
    Camera* c = r.get();
    if (!c || !c->gameObject().activeInHierarchy()) continue;
    if (c->gameObject().tag() == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

// Besides sorting, this writes each canvas's size from the current screen, so hitTest calls it
// before it measures any rectangle. The stable sort keeps canvases of equal sortingOrder in their
// list order.
std::vector<Canvas*> World::canvasesInDrawOrder() const {
  std::vector<Canvas*> out;
  for (auto& r : m_canvases)
    if (Canvas* c = r.get(); c && c->gameObject().activeInHierarchy()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  // a canvas covers the whole screen: its rectangle is what anchors refer to
  for (Canvas* c : out) c->transform().setSize(c->canvasSize(m_screenSize));
  return out;
}

namespace {
bool catchesPointer(const GameObject& o) {
  for (auto& c : o.components()) {
    if (auto* g = dynamic_cast<Graphic*>(c.get())) {
      if (g->enabled && g->raycastTarget) return true;
    }
  }
  // a control without a graphic of its own still catches within its rectangle
  return o.getComponent<Button>() || o.getComponent<InputField>() || o.getComponent<Scrollbar>();
}

// Local coordinates have their origin at the rectangle's centre, and the inverse map accounts for
// rotation and scale. A width of 100 accepts local x from -50 to 50, edges included; an object
// without a size is never hit.
bool insideRect(const GameObject& o, Vec2 canvasPoint) {
  Vec2 size = o.transform().size();
  if (size.x <= 0 || size.y <= 0) return false;
  Vec3 local = o.transform().inverseTransformPoint({canvasPoint.x, canvasPoint.y, 0});
  return std::abs(local.x) <= size.x * 0.5f && std::abs(local.y) <= size.y * 0.5f;
}

// A control counts even when it is not interactable, so a press on a disabled button stops there
// instead of passing to a handler further up.
bool handlesPointer(const GameObject& o) {
  if (o.getComponent<Button>() || o.getComponent<InputField>() || o.getComponent<Scrollbar>()) return true;
  for (auto* b : o.getComponents<Behaviour>())
    if (b->wantsPointerEvents()) return true;
  return false;
}
}  // namespace

// Lists a parent before its children and earlier siblings before later ones; hitTest reads the
// list backwards, so the last one listed wins. An inactive object removes its whole subtree.
void World::collectUiTargets(GameObject& obj, std::vector<GameObject*>& out) const {
  if (!obj.activeSelf()) return;
  if (catchesPointer(obj)) out.push_back(&obj);
  for (auto& ch : obj.children()) {
    if (ch->getComponent<Canvas>()) continue;  // a nested canvas sorts on its own
    collectUiTargets(*ch, out);
  }
}

// Any UI hit ends the search, so trigger areas are tried only when no canvas element lies under
// the point. The object is null when nothing is hit.
World::PointerTarget World::hitTest(Vec2 screen) const {
  auto canvases = canvasesInDrawOrder();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    Vec2 p = canvas->screenToCanvas(screen, m_screenSize);
    std::vector<GameObject*> targets;
    collectUiTargets(canvas->gameObject(), targets);
    for (auto t = targets.rbegin(); t != targets.rend(); ++t)
      if (insideRect(**t, p)) return {*t, true};
  }
  Camera* cam = mainCamera();
  if (!cam) return {};
  Vec3 wp = cam->screenToWorld(screen, m_screenSize);
  GameObject* best = nullptr;
  float bestDepth = 0;
  int bestOrder = 0;
  for (auto& r : m_areas) {
    TriggerArea* area = r.get();
    if (!area || !area->enabled) continue;
    GameObject& o = area->gameObject();
    if (!o.activeInHierarchy() || o.isDestroyRequested()) continue;
    {
      if (!area->containsPoint(wp.xy())) continue;
      // World depth includes the parents' depths. With areas at depth 2 and 1, the one at 1 wins
      // whatever their sorting orders.
      float depth = o.transform().position().z;
      auto* sr = o.getComponent<SpriteRenderer>();
      int order = sr ? sr->sortingOrder : 0;
      // nearest first; on equal depth the one drawn on top; then the newer
      if (!best || depth < bestDepth || (depth == bestDepth && order >= bestOrder)) {
        best = &o;
        bestDepth = depth;
        bestOrder = order;
      }
    }
  }
  return {best, false};
}

// Climbs from the element hit to the nearest object that handles the pointer, so a label inside a
// button yields the button. The canvas itself is still asked before the climb stops there.
GameObject* World::pointerHandlerFor(GameObject* hit) const {
  for (GameObject* o = hit; o; o = o->parent()) {
    if (handlesPointer(*o)) return o;
    if (o->getComponent<Canvas>()) break;
  }
  return nullptr;
}

void World::pointerDown(Vec2 screen) {
  m_pointerQueue.push_back({true, screen});
  if (!m_inFrame) markDirty();
}

void World::pointerUp(Vec2 screen) {
  m_pointerQueue.push_back({false, screen});
  if (!m_inFrame) markDirty();
}

void World::runInput() {
  if (m_backQueued) {
    m_backQueued = false;
    m_backThisFrame = true;
  }
  // The queue is emptied before any event runs, so events that a callback adds wait for the next
  // runInput instead of changing the list being walked.
  auto queue = std::move(m_pointerQueue);
  m_pointerQueue.clear();
  for (auto& ev : queue) {
    if (ev.down)
      pointerPress(ev.at);
    else
      pointerRelease(ev.at);
  }
}

void World::pointerPress(Vec2 screen) {
  // Forgetting the former press first means that a press which hits nothing, or an element without
  // a handler, leaves nothing for the next release to act on.
  m_pressed.reset();
  PointerTarget hit = hitTest(screen);
  if (!hit.object) return;
  markDirty();
  if (hit.ui) {
    GameObject* handler = pointerHandlerFor(hit.object);
    if (!handler) return;  // the element swallows the press
    m_pressed = Ref<GameObject>(handler);
    m_pressedUi = true;
    if (auto* sb = handler->getComponent<Scrollbar>(); sb && sb->interactable) {
      // a press on the bar jumps the handle there (horizontal bars)
      Canvas* canvas = handler->getComponentInParent<Canvas>();
      if (canvas) {
        Vec2 p = canvas->screenToCanvas(screen, m_screenSize);
        Vec3 local = handler->transform().inverseTransformPoint({p.x, p.y, 0});
        float w = handler->transform().size().x;
        // Shifts the centred coordinate to a 0 to 1 range: on a bar 200 wide, local x of -50 gives
        // -0.25 + 0.5 = 0.25. The width check prevents a division by zero.
        if (w > 0) callback([&] { sb->setValue(local.x / w + 0.5f); });
      }
    }
    // The receivers are gathered as Refs before any is called, because a callback may change the
    // component list or destroy a later receiver. Each is looked up and checked for being enabled
    // just before its turn.
    std::vector<Ref<Behaviour>> targets;
    for (auto* b : handler->getComponents<Behaviour>())
      if (b->wantsPointerEvents()) targets.emplace_back(b);
    for (auto& r : targets)
      if (Behaviour* b = r.get(); b && b->isActiveAndEnabled()) callback([&] { b->onPointerDown(); });
    return;
  }
  m_pressed = Ref<GameObject>(hit.object);
  m_pressedUi = false;
  std::vector<Ref<Behaviour>> targets;
  for (auto* b : hit.object->getComponents<Behaviour>()) targets.emplace_back(b);
  for (auto& r : targets)
    if (Behaviour* b = r.get(); b && b->isActiveAndEnabled()) callback([&] { b->onMouseDown(); });
}

// The object pressed gets its up event wherever the pointer is released; the click events also
// need the release to land on it.
void World::pointerRelease(Vec2 screen) {
  GameObject* pressed = m_pressed.get();
  m_pressed.reset();
  if (!pressed) return;
  markDirty();
  // The target is found before any callback runs, so an up handler that moves or hides things does
  // not change what the release landed on.
  PointerTarget hit = hitTest(screen);
  if (m_pressedUi) {
    std::vector<Ref<Behaviour>> targets;
    for (auto* b : pressed->getComponents<Behaviour>())
      if (b->wantsPointerEvents()) targets.emplace_back(b);
    for (auto& r : targets)
      if (Behaviour* b = r.get(); b && b->isActiveAndEnabled()) callback([&] { b->onPointerUp(); });
    // Handlers are compared, not the elements hit: pressing a button's label and releasing on its
    // background still counts as a click.
    bool same = hit.ui && pointerHandlerFor(hit.object) == pressed;
    if (!same || !pressed->activeInHierarchy()) return;
    Ref<GameObject> keep(pressed);
    if (auto* field = pressed->getComponent<InputField>(); field && field->interactable) {
      // The old field loses focus before the new one gains it, so two fields never hold it at
      // once.
      if (InputField* old = m_focused.get(); old && old != field) old->setFocused(false);
      field->setFocused(true);
      m_focused = Ref<InputField>(field);
    }
    if (auto* button = pressed->getComponent<Button>(); button && button->interactable)
      callback([&] { button->click(); });
    // A click may destroy its own object; keep then reads empty and no onPointerClick follows.
    if (!keep) return;
    for (auto& r : targets)
      if (Behaviour* b = r.get(); b && b->isActiveAndEnabled()) callback([&] { b->onPointerClick(); });
    return;
  }
  std::vector<Ref<Behaviour>> targets;
  for (auto* b : pressed->getComponents<Behaviour>()) targets.emplace_back(b);
  for (auto& r : targets)
    if (Behaviour* b = r.get(); b && b->isActiveAndEnabled()) callback([&] { b->onMouseUp(); });
  // A UI element now covering the object also makes the targets differ, so only onMouseUp was
  // sent.
  if (hit.object != pressed) return;
  for (auto& r : targets)
    if (Behaviour* b = r.get(); b && b->isActiveAndEnabled()) callback([&] { b->onMouseUpAsButton(); });
}

// Objects under a canvas are converted by that canvas and need no camera. For others a trigger
// area's centre replaces the object's origin, which may lie outside the area; without a camera
// there is no answer.
std::optional<Vec2> World::screenPointOf(const GameObject& obj) const {
  if (Canvas* canvas = obj.getComponentInParent<Canvas>()) {
    return canvas->canvasToScreen(obj.transform().position(), m_screenSize);
  }
  Camera* cam = mainCamera();
  if (!cam) return std::nullopt;
  Vec3 p = obj.transform().position();
  if (auto* area = obj.getComponent<TriggerArea>()) {
    auto w = area->worldShape();
    p = {w.center.x, w.center.y, p.z};
  }
  return cam->worldToScreen(p, m_screenSize);
}

InputField* World::focusedField() const { return m_focused.get(); }

// Moves the focus as a release on the field would, then submits the text; nothing here takes the
// focus away afterwards.
void World::typeText(InputField& field, std::string text) {
  if (InputField* old = m_focused.get(); old && old != &field) old->setFocused(false);
  field.setFocused(true);
  m_focused = Ref<InputField>(field);
  callback([&] { field.submit(std::move(text)); });
  markDirty();
}

}  // namespace engine
