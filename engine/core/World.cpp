/*
 * Keeps a tree of owned game objects and drives their callbacks frame by frame. Objects are owned
 * by their parent's child list or by the root list, while registries, timers and queues hold weak
 * references that read empty once the target is gone, so lists are walked by index and entries are
 * tested before use. Flags on each component (awoken, started, enable delivered, destroy
 * delivered) stop a lifecycle callback from being sent twice. Destruction and scene loads are
 * queued during a frame and carried out near the end of step, after the update passes. Game time
 * is advanced once near the start of step, and delayed calls, routines and delayed destruction are
 * all measured against it.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Animator.h"
#include "engine/core/Physics.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"

namespace engine {

namespace {
// Due times are compared with a little slack so that thirty frames of 1/60 s
// reach a call due after 0.5 s despite rounding.
constexpr double kTimeSlack = 1e-7;
}  // namespace

// m_silentAudio is declared before m_audio, so it already exists when its pointer is taken here.
// m_audio is never null, which audio() relies on when it dereferences it.
World::World() : m_silentAudio(std::make_unique<RecordingAudioBackend>()), m_audio(m_silentAudio.get()) {}

// Members are destroyed in reverse order of declaration, which would leave m_roots for last.
// Clearing it here lets the objects die while the other members still exist.
World::~World() {
  // Tear down without callbacks: the game is gone, nobody listens.
  m_calls.clear();
  m_routines.clear();
  m_pairs.clear();
  m_roots.clear();
}

void World::setAudioBackend(AudioBackend* backend) { m_audio = backend ? backend : m_silentAudio.get(); }

// =============================================================== objects

GameObject& World::createObject(std::string name, GameObject* parent) {
  // The object lives on the heap under a unique_ptr, so the returned reference stays valid when
  // the child or root list grows.
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *obj;
  ref.m_scene = m_sceneHandle;
  ref.m_serial = m_nextSerial++;
  if (parent) {
    ref.m_parent = parent;
    // A child takes its parent's scene handle, which can differ from the current one when the
    // parent survived a scene load.
    ref.m_scene = parent->m_scene;
    parent->m_children.push_back(std::move(obj));
  } else {
    m_roots.push_back(std::move(obj));
  }
  markDirty();
  return ref;
}

// Copies the template depth first: fields, then clones of the components, then the children under
// the new copy. Each copy gets its own serial from createObject. The parent must lie outside the
// original, or the walk over its children would meet the copy itself.
GameObject& World::instantiate(const GameObject& original, GameObject* parent) {
  GameObject& copy = createObject(original.name(), parent);
  copy.m_tag = original.m_tag;
  copy.m_activeSelf = original.m_activeSelf;
  Transform& t = copy.transform();
  const Transform& o = original.transform();
  t.m_localPosition = o.m_localPosition;
  t.m_localRotation = o.m_localRotation;
  t.m_localScale = o.m_localScale;
  t.m_size = o.m_size;
  t.m_anchor = o.m_anchor;
  for (auto& c : original.m_components) copy.attach(c->clone());
  for (auto& ch : original.m_children) instantiate(*ch, &copy);
  return copy;
}

void World::registerPrefab(std::string name, PrefabBuilder builder) {
  m_prefabs[std::move(name)] = std::move(builder);
}

GameObject* World::instantiatePrefab(const std::string& name, GameObject* parent) {
  auto it = m_prefabs.find(name);
  if (it == m_prefabs.end()) {
    log("no prefab named " + name);
    return nullptr;
  }
  return &it->second(*this, parent);
}

void World::destroy(GameObject& obj, double delay) {
  // Once destruction is requested, further requests are ignored. A delayed request does not set
  // the flag, so an immediate destroy can still overtake it; the delayed entry then reads empty
  // when it falls due.
  if (obj.m_destroyRequested) return;
  if (delay > 0) {
    m_delayedDestroy.emplace_back(m_clock.time + delay, Ref<GameObject>(obj));
    return;
  }
  obj.m_destroyRequested = true;
  m_toDestroy.emplace_back(obj);
  // Inside a frame the object stays in the tree until step reaches finishDestroy, so callers
  // further up the stack can go on using it.
  if (!m_inFrame) finishDestroy();
}

void World::destroy(Component& c) {
  // Components are removed with the same end-of-frame rule, through a
  // marker: the owner keeps it until then.
  GameObject& owner = c.gameObject();
  Ref<Component> ref(c);
  auto remove = [this, ref, &owner] {
    Component* comp = ref.get();
    if (!comp) return;
    // Follows the order used for whole objects: onDisable if onEnable was delivered, then
    // onDestroy if it was awoken, then its calls and routines are dropped. Only after that does it
    // leave the owner's list. Other components have no such callbacks and are just removed.
    if (auto* b = dynamic_cast<Behaviour*>(comp)) {
      if (b->m_enableDelivered) {
        b->m_enableDelivered = false;
        b->onDisable();
      }
      if (b->m_awoken && !b->m_destroyDelivered) {
        b->m_destroyDelivered = true;
        b->onDestroy();
      }
      cancelCalls(*b, nullptr);
      stopRoutines(*b);
    }
    auto& list = owner.m_components;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == comp; }),
               list.end());
  };
  remove();
}

void World::dontDestroyOnLoad(GameObject& obj) {
  if (obj.parent()) obj.setParent(nullptr, true);  // only roots survive
  m_survivors.insert(&obj);
}

bool World::survivesSceneLoad(const GameObject& obj) const {
  // Only roots are recorded as survivors, so the answer for a child is that of its topmost
  // ancestor.
  const GameObject* root = &obj;
  while (root->parent()) root = root->parent();
  return m_survivors.count(root) != 0;
}

void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    fn(o);
    // The size is read again on each turn because fn may add children; those appended during the
    // walk are visited too.
    for (size_t i = 0; i < o.m_children.size(); ++i) walk(*o.m_children[i]);
  };
  for (size_t i = 0; i < m_roots.size(); ++i) walk(*m_roots[i]);
}

GameObject* World::find(std::string_view name) const {
  std::function<GameObject*(GameObject&)> walk = [&](GameObject& o) -> GameObject* {
    // An inactive object hides its whole subtree, so whatever is returned has only active
    // ancestors.
    if (!o.activeSelf()) return nullptr;
    if (o.name() == name) return &o;
    for (auto& c : o.m_children)
      if (GameObject* f = walk(*c)) return f;
    return nullptr;
  };
  for (auto& r : m_roots)
    if (GameObject* f = walk(*r)) return f;
  return nullptr;
}

namespace {
// "Name[k]" -> ("Name", k); plain "Name" -> ("Name", 0)
std::pair<std::string_view, int> splitIndex(std::string_view part) {
  // "Slot[2]" gives ("Slot", 2). "[2]" has no name before the bracket and "Slot[]" has no digits,
  // so both come back whole with index 0.
  if (part.size() >= 3 && part.back() == ']') {
    size_t open = part.rfind('[');
    if (open != std::string_view::npos && open > 0) {
      int k = 0;
      bool digits = open + 1 < part.size() - 1;
      for (size_t i = open + 1; i + 1 < part.size(); ++i) {
        if (part[i] < '0' || part[i] > '9') {
          digits = false;
          break;
        }
        k = k * 10 + (part[i] - '0');
        // Stops long before k could overflow an int; a larger number is treated as part of the
        // name.
        if (k > 1000000) {
          digits = false;
          break;
        }
      }
      if (digits) return {part.substr(0, open), k};
    }
  }
  return {part, 0};
}

// k is lowered only on a name match, because && skips the right side otherwise. For the names A,
// B, A and k = 1, the first A lowers k to 0 and the second A is returned.
template <class List>
GameObject* nthNamed(const List& list, std::string_view name, int k) {
  for (auto& c : list)
    if (c->name() == name && k-- == 0) return c.get();
  return nullptr;
}
}  // namespace

// Walks one path segment at a time, from the roots and then through children. An empty path gives
// null, as does the first segment without a match; a trailing slash is ignored.
GameObject* World::findByPath(std::string_view path) const {
  GameObject* cur = nullptr;
  bool first = true;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // a name that itself ends in "[k]" is matched literally first
    GameObject* literal = first ? nthNamed(m_roots, part, 0) : nthNamed(cur->m_children, part, 0);
    auto [name, k] = splitIndex(part);
    GameObject* indexed = first ? nthNamed(m_roots, name, k) : nthNamed(cur->m_children, name, k);
    // If an index was split off and that sibling exists, it wins. Otherwise the whole segment is
    // taken as a name, so an object really called "Slot[2]" is still found when there are fewer
    // than three siblings named "Slot".
    cur = (name.size() != part.size() && indexed) ? indexed : (literal ? literal : indexed);
    first = false;
    if (!cur) return nullptr;
  }
  return cur;
}

// Adds "[k]" only where siblings share a name, counted from 0 as findByPath does. The second of
// two children named "Row" under "List" becomes "List/Row[1]"; a lone one is "List/Row".
std::string World::pathOf(const GameObject& obj) const {
  std::vector<std::string> parts;
  for (const GameObject* o = &obj; o; o = o->parent()) {
    const auto& siblings = o->parent() ? o->parent()->m_children : m_roots;
    int k = 0, count = 0;
    for (auto& s : siblings) {
      if (s->name() != o->name()) continue;
      if (s.get() == o) k = count;
      ++count;
    }
    parts.push_back(count > 1 ? o->name() + "[" + std::to_string(k) + "]" : o->name());
  }
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += *it;
  }
  return out;
}

// =============================================================== registries

void World::registerComponent(Component& c) {
  // A component may enter more than one registry. The order of registration is the order in which
  // the frame visits it.
  if (auto* b = dynamic_cast<Behaviour*>(&c)) m_behaviours.emplace_back(b);
  if (auto* a = dynamic_cast<TriggerArea*>(&c)) m_areas.emplace_back(a);
  if (dynamic_cast<Animator*>(&c) || dynamic_cast<TrailRenderer*>(&c) || dynamic_cast<ParticleEffect*>(&c))
    m_animated.emplace_back(&c);
  if (auto* cv = dynamic_cast<Canvas*>(&c)) m_canvases.emplace_back(cv);
  if (auto* cam = dynamic_cast<Camera*>(&c)) m_cameras.emplace_back(cam);
}

// Must not run while a registry is being walked: the walks fix their length beforehand and index
// up to it. step calls this after all its passes.
void World::compactRegistries() {
  auto sweep = [](auto& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& r) { return !r; }), list.end());
  };
  sweep(m_behaviours);
  sweep(m_areas);
  sweep(m_animated);
  sweep(m_canvases);
  sweep(m_cameras);
  m_registryDeaths = 0;
}

template <class Fn>
void World::forEachLiveBehaviour(Fn&& fn) {
  // Behaviours added while this runs are not visited: they start next frame.
  size_t n = m_behaviours.size();
  // Each entry is tested just before its call, since an earlier callback in the same pass may have
  // destroyed, disabled or deactivated it.
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = m_behaviours[i].get(); b && b->m_started && b->isActiveAndEnabled())
      callback([&] { fn(*b); });
}

// =============================================================== lifecycle

void World::wakeComponent(Component& c) {
  // Brings a component as far as its state allows and may be called repeatedly. Awake comes once,
  // even for a disabled behaviour, and queues it for start; onEnable comes each time it is enabled
  // and active without having been told so.
  if (c.m_destroyDelivered) return;
  if (!c.m_awoken) {
    // Set before the callbacks, so that a nested call from within awake does not awake it again.
    c.m_awoken = true;
    c.onAttach();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
      b->awake();
      if (!b->m_started) m_toStart.emplace_back(b);
    }
  }
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    if (c.m_awoken && b->enabled() && !b->m_enableDelivered && c.isAttached() &&
        c.gameObject().activeInHierarchy()) {
      b->m_enableDelivered = true;
      b->onEnable();
    }
  }
}

void World::flushCreated() {
  // Components created by the awake/enable calls below join this flush.
  for (size_t i = 0; i < m_created.size(); ++i) {
    Component* c = m_created[i].get();
    if (!c || !c->isAttached()) continue;
    if (!c->gameObject().activeInHierarchy()) continue;  // awoken when it is first activated
    wakeComponent(*c);
  }
  m_created.clear();
}

void World::onObjectActivated(GameObject& obj) {
  // Awake and enable per component, parents before children.
  std::vector<Ref<Component>> comps;
  // The callbacks may add or remove components and children, so both lists are copied as weak
  // references first and each entry is checked again before use.
  for (auto& c : obj.m_components) comps.emplace_back(c.get());
  for (auto& r : comps)
    if (Component* c = r.get(); c && obj.activeInHierarchy()) wakeComponent(*c);
  std::vector<Ref<GameObject>> kids;
  for (auto& ch : obj.m_children) kids.emplace_back(*ch);
  for (auto& k : kids)
    if (GameObject* ch = k.get(); ch && ch->activeSelf() && ch->activeInHierarchy()) onObjectActivated(*ch);
}

void World::onObjectDeactivated(GameObject& obj) {
  std::vector<Ref<Component>> comps;
  for (auto& c : obj.m_components) comps.emplace_back(c.get());
  for (auto& r : comps) {
    auto* b = dynamic_cast<Behaviour*>(r.get());
    if (!b) continue;
    // Deactivation ends routines for good, but delayed calls stay scheduled: cancelCalls is not
    // called here.
    stopRoutines(*b);
    if (b->m_enableDelivered) {
      b->m_enableDelivered = false;
      b->onDisable();
    }
  }
  std::vector<Ref<GameObject>> kids;
  for (auto& ch : obj.m_children) kids.emplace_back(*ch);
  for (auto& k : kids)
    if (GameObject* ch = k.get(); ch && ch->activeSelf()) onObjectDeactivated(*ch);
}

// Sends the last callbacks for an object and then its subtree, parents first, without freeing
// anything. It can reach the same object twice, for instance when a parent and its child are both
// queued; the delivered flags keep the second visit from repeating callbacks.
void World::deliverDestroy(GameObject& obj) {
  bool active = obj.activeInHierarchy();
  std::vector<Ref<Component>> comps;
  for (auto& c : obj.m_components) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c) continue;
    if (auto* area = dynamic_cast<TriggerArea*>(c)) {
      // overlaps with this area end now; the other side hears it while the area still exists
      for (auto it = m_pairs.begin(); it != m_pairs.end();) {
        TriggerArea* a = it->second.a.get();
        TriggerArea* b = it->second.b.get();
        if (a != area && b != area) {
          ++it;
          continue;
        }
        TriggerArea* other = a == area ? b : a;
        it = m_pairs.erase(it);
        // The partner hears of the exit only if it still exists, is active and is not about to be
        // destroyed itself. The pair is already erased either way.
        if (!other || other->gameObject().isDestroyRequested() || !other->gameObject().activeInHierarchy())
          continue;
        for (auto* beh : other->gameObject().getComponents<Behaviour>()) {
          Ref<Behaviour> keep(beh);
          callback([&] {
            if (keep) keep->onTriggerExit(*area);
          });
        }
      }
    }
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) continue;
    if (active && b->m_enableDelivered) {
      b->m_enableDelivered = false;
      callback([&] { b->onDisable(); });
    }
    if (b->m_awoken && !b->m_destroyDelivered) {
      b->m_destroyDelivered = true;
      callback([&] { b->onDestroy(); });
    }
    cancelCalls(*b, nullptr);
    stopRoutines(*b);
  }
  for (size_t i = 0; i < obj.m_children.size(); ++i) deliverDestroy(*obj.m_children[i]);
}

void World::deleteObject(GameObject& obj) {
  // Survivors are stored by address, so a stale entry could make a later object at the same
  // address look like a survivor.
  m_survivors.erase(&obj);
  // A rough count of registry entries that may now be empty. It only decides when step sweeps the
  // registries, so it need not be exact.
  m_registryDeaths += obj.components().size() + obj.childCount();
  auto& list = obj.parent() ? obj.parent()->m_children : m_roots;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &obj) {
      auto doomed = std::move(*it);  // unlink first: destructors must not see it in the tree
      list.erase(it);
      doomed.reset();
      break;
    }
  markDirty();
}

void World::finishDestroy() {
  // onDestroy handlers may destroy more; keep going until nothing is left.
  while (!m_toDestroy.empty()) {
    // Handlers run for the whole batch before anything in it is freed, so an onDestroy can still
    // reach the other objects of the batch. Requests made by handlers go into the emptied list and
    // form the next batch.
    auto batch = std::move(m_toDestroy);
    m_toDestroy.clear();
    for (auto& r : batch)
      if (GameObject* o = r.get()) deliverDestroy(*o);
    for (auto& r : batch)
      if (GameObject* o = r.get()) deleteObject(*o);
  }
}

// =============================================================== scenes

void World::registerScene(int buildIndex, std::string name, SceneBuilder builder) {
  m_scenes[buildIndex] = {std::move(name), std::move(builder)};
}

bool World::loadScene(int buildIndex) {
  if (!m_scenes.count(buildIndex)) {
    log("no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  // Only the index is kept, so of several requests in one frame the last one wins.
  m_pendingScene = buildIndex;
  return true;
}

bool World::loadScene(std::string_view name) {
  for (auto& [index, entry] : m_scenes)
    if (entry.name == name) return loadScene(index);
  log("no scene named " + std::string(name));
  return false;
}

std::string World::activeSceneName() const {
  auto it = m_scenes.find(m_activeScene);
  return it == m_scenes.end() ? std::string() : it->second.name;
}

void World::processPendingSceneLoad() {
  if (!m_pendingScene) return;
  int index = *m_pendingScene;
  // Cleared before loading, so a load requested by the scene's own builder is kept and done later.
  m_pendingScene.reset();
  loadSceneNow(index);
}

void World::loadSceneNow(int index) {
  // The doomed roots are listed first because their handlers may change m_roots. finishDestroy
  // then handles whatever those handlers asked to destroy, before the new scene is built.
  std::vector<Ref<GameObject>> doomed;
  for (auto& r : m_roots)
    if (!m_survivors.count(r.get())) doomed.emplace_back(*r);
  for (auto& r : doomed)
    if (GameObject* o = r.get()) {
      o->m_destroyRequested = true;
      deliverDestroy(*o);
    }
  for (auto& r : doomed)
    if (GameObject* o = r.get()) deleteObject(*o);
  finishDestroy();
  m_activeScene = index;
  // Raised before the builder runs, so the roots it creates carry the new scene's handle.
  ++m_sceneHandle;
  m_focused.reset();
  m_pressed.reset();
  auto builder = m_scenes[index].builder;  // the builder may register scenes
  callback([&] { builder(*this); });
  flushCreated();
  markDirty();
}

// =============================================================== delayed calls

void World::scheduleCall(Behaviour& owner, std::string name, double delay, double period,
                         std::function<void()> fn) {
  if (delay < 0) delay = 0;
  uint64_t seq = m_nextCallSeq++;
  Call call{Ref<Behaviour>(owner), std::move(name), m_clock.time + delay, period, std::move(fn), seq, seq};
  // The key is (due, sequence), so calls due at the same time run in the order they were
  // scheduled.
  m_calls.emplace(std::make_pair(call.due, seq), std::move(call));
}

void World::cancelCalls(const Behaviour& owner, const std::string* name) {
  for (auto it = m_calls.begin(); it != m_calls.end();) {
    if (it->second.owner.get() == &owner && (!name || it->second.name == *name))
      it = m_calls.erase(it);
    else
      ++it;
  }
  // The call being run has already been taken out of m_calls, so the loop above cannot see it.
  if (m_runningCallOwner == &owner && (!name || *name == m_runningCallName)) m_runningCallCancelled = true;
}

bool World::hasCall(const Behaviour& owner, const std::string& name) const {
  for (auto& [key, call] : m_calls)
    if (call.owner.get() == &owner && call.name == name) return true;
  // A repeating call is found even while it runs, because its next turn is already queued; a
  // one-time call no longer is.
  return false;
}

std::optional<double> World::secondsToNextDue() const {
  if (m_clock.timeScale <= 0) return std::nullopt;
  std::optional<double> due;
  auto consider = [&](double at) { due = due ? std::min(*due, at) : at; };
  if (!m_calls.empty()) consider(m_calls.begin()->first.first);
  for (auto& e : m_routines)
    if (e->owner && e->routine.wait().kind == RoutineWait::Kind::Seconds) consider(e->resumeAt);
  for (auto& [at, obj] : m_delayedDestroy)
    if (obj) consider(at);
  if (!due) return std::nullopt;
  // Turns game time into real time: a call due in 1 game second at a time scale of 0.5 is 2 real
  // seconds away.
  return std::max(0.0, (*due - m_clock.time) / m_clock.timeScale);
}

void World::runCalls() {
  // Calls scheduled while this pass runs wait for the next frame, except the
  // repeats of a repeating call, which run as often as they fell due.
  m_passSeq = m_nextCallSeq;
  // Every call scheduled from here on has a sequence number of at least m_passSeq, which is how
  // the search below tells it from older ones.
  m_inCallPass = true;
  for (;;) {
    // The search restarts from the beginning each time, because the last callback may have added
    // or cancelled calls. It passes over due calls that belong to the next frame.
    auto it = m_calls.begin();
    while (it != m_calls.end() && it->first.first <= m_clock.time + kTimeSlack &&
           it->second.originSeq >= m_passSeq)
      ++it;
    if (it == m_calls.end() || it->first.first > m_clock.time + kTimeSlack) break;
    Call call = std::move(it->second);
    m_calls.erase(it);
    Behaviour* owner = call.owner.get();
    if (!owner) continue;
    m_runningCallOwner = owner;
    m_runningCallName = call.name;
    m_runningCallCancelled = false;
    // a repeating call counts as pending while it runs
    bool repeating = call.period >= 0;
    if (repeating) {
      uint64_t seq = m_nextCallSeq++;
      Call next = call;
      // Counted from the due time rather than from now, so a repeat does not drift and catches up
      // after a long frame. With a period of 0.1 first due at 1.0, a frame ending at 1.25 runs it
      // for 1.0, 1.1 and 1.2. The copied originSeq lets these repeats run in the same pass.
      next.due = call.due + (call.period > 0 ? call.period : 0);
      if (call.period <= 0) next.originSeq = seq;  // a zero period means once per frame
      next.id = seq;
      // placed before it runs, so that cancelling from inside removes it too
      m_calls.emplace(std::make_pair(next.due, seq), std::move(next));
      callback([&] { call.fn(); });
    } else {
      callback([&] { call.fn(); });
    }
    m_runningCallOwner = nullptr;
  }
  m_inCallPass = false;
}

// =============================================================== routines

int World::startRoutine(Behaviour& owner, Routine routine) {
  if (!routine.valid()) return 0;
  auto entry = std::make_unique<RoutineEntry>();
  entry->owner = Ref<Behaviour>(owner);
  entry->id = m_nextRoutineId++;
  entry->routine = std::move(routine);
  RoutineEntry* e = entry.get();
  m_routines.push_back(std::move(entry));
  int id = e->id;
  resumeRoutine(*e);
  return id;
}

bool World::resumeRoutine(RoutineEntry& e) {
  // Cleared so that the previous wait cannot carry over if the routine sets no new one.
  e.routine.wait() = {};
  e.routine.resume();  // may start or stop other routines; entries are stable
  if (e.routine.done()) {
    e.owner.reset();
    return false;
  }
  e.frame = m_stepSerial;
  // Timed waits count from the current frame's game time: 0.5 s set at time 2.0 is over at 2.5,
  // and the routine resumes in the first frame that reaches it.
  if (e.routine.wait().kind == RoutineWait::Kind::Seconds)
    e.resumeAt = m_clock.time + e.routine.wait().seconds;
  return true;
}

size_t World::routineCount() const {
  return static_cast<size_t>(
      std::count_if(m_routines.begin(), m_routines.end(), [](auto& e) { return bool(e->owner); }));
}

void World::stopRoutine(const Behaviour& owner, int id) {
  // Stopping only clears the owner. The entry must stay, since runRoutines may be holding a
  // reference to it or the routine may be stopping itself; the sweep at the end of runRoutines
  // frees it.
  for (auto& e : m_routines)
    if (e->id == id && e->owner.get() == &owner) e->owner.reset();
}

void World::stopRoutines(const Behaviour& owner) {
  for (auto& e : m_routines)
    if (e->owner.get() == &owner) e->owner.reset();
}

void World::runRoutines() {
  size_t n = m_routines.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *m_routines[i];
    Behaviour* owner = e.owner.get();
    if (!owner) continue;
    if (!owner->gameObject().activeInHierarchy()) {
      e.owner.reset();
      continue;
    }
    if (m_stepSerial <= e.frame) continue;  // never in the frame that set the wait
    const RoutineWait& w = e.routine.wait();
    bool ready = true;
    if (w.kind == RoutineWait::Kind::Seconds) ready = m_clock.time + kTimeSlack >= e.resumeAt;
    if (w.kind == RoutineWait::Kind::Until) {
      auto cond = w.condition;
      // An empty condition counts as met. The owner is tested again afterwards because the
      // condition may itself have stopped the routine.
      ready = !cond || cond();
    }
    if (!ready || !e.owner) continue;
    callback([&] { resumeRoutine(e); });
  }
  // A routine whose owner is gone is dropped; a stopped one that is running
  // right now (stopped from inside itself) is dropped here, after it returned.
  m_routines.erase(std::remove_if(m_routines.begin(), m_routines.end(), [](auto& e) { return !e->owner; }),
                   m_routines.end());
}

// =============================================================== frame

void World::runStarts() {
  // Taking the whole list first means that behaviours queued by a start callback wait for the next
  // frame.
  auto pending = std::move(m_toStart);
  m_toStart.clear();
  for (auto& r : pending) {
    Behaviour* b = r.get();
    if (!b || b->m_started || b->m_destroyDelivered) continue;
    if (!b->isActiveAndEnabled()) {
      m_toStart.push_back(r);  // starts when it is first active and enabled
      continue;
    }
    b->m_started = true;
    callback([&] { b->start(); });
  }
}

void World::runFixedSteps() {
  // Game time left over is carried to the next frame. From 0, a frame of 0.05 s runs two steps and
  // leaves 0.01 s; a second one brings the time to 0.10 and runs three.
  while (m_clock.fixedTime + Clock::fixedDeltaTime <= m_clock.time + kTimeSlack) {
    m_clock.fixedTime += Clock::fixedDeltaTime;
    forEachLiveBehaviour([](Behaviour& b) { b.fixedUpdate(); });
    runPhysicsStep();
  }
}

void World::runUpdates() {
  forEachLiveBehaviour([](Behaviour& b) { b.update(); });
}

void World::runAnimators() {
  float dt = static_cast<float>(m_clock.deltaTime);
  size_t n = m_animated.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = m_animated[i].get();
    if (!c || !c->m_awoken || !c->gameObject().activeInHierarchy()) continue;
    GameObject& o = c->gameObject();
    if (auto* a = dynamic_cast<Animator*>(c)) {
      if (!a->enabled) continue;
      bool resting = a->atRest();
      Ref<Animator> kept(a);
      callback([&] { a->advance(dt); });
      // a clip held at its end changes nothing: only one in play counts as a change
      if (!resting || !kept || !kept->atRest()) markDirty();
    } else if (auto* t = dynamic_cast<TrailRenderer*>(c)) {
      Vec3 p = o.transform().position();
      // A point is added only when the object has moved or no points are left. Those older than
      // the trail's time are then dropped: with a time of 0.5 at clock 3.0, points from before 2.5
      // go.
      if (t->points.empty() || !(t->points.back().position == p)) t->points.push_back({p, m_clock.time});
      while (!t->points.empty() && t->points.front().time < m_clock.time - t->time)
        t->points.erase(t->points.begin());
      if (!t->points.empty()) markDirty();
    } else if (auto* fx = dynamic_cast<ParticleEffect*>(c)) {
      if (fx->m_pendingPlay) {
        fx->m_pendingPlay = false;
        fx->play();
      }
      // Measured in game time, so an effect without loop does not run out while the time scale is
      // 0.
      if (fx->m_playing && !fx->loop && m_clock.time - fx->m_startedAt >= fx->duration) fx->m_playing = false;
      if (fx->m_playing) markDirty();
    }
  }
  // Comes after the animators, so lateUpdate sees this frame's animated values.
  forEachLiveBehaviour([](Behaviour& b) { b.lateUpdate(); });
}

void World::step(double dt) {
  if (dt < 0) dt = 0;
  m_inFrame = true;
  // Raised before any routine can run, so a wait set during this frame carries the current number
  // and is not resumed until a later step.
  ++m_stepSerial;
  flushCreated();
  m_clock.unscaledDeltaTime = dt;
  m_clock.unscaledTime += dt;
  m_clock.deltaTime = dt * m_clock.timeScale;
  m_clock.time += m_clock.deltaTime;
  canvasesInDrawOrder();  // keeps the canvases' sizes in step with the screen

  runStarts();
  runFixedSteps();
  runInput();
  runUpdates();
  runCalls();
  runRoutines();
  runAnimators();
  // Uses unscaled time, so the audio backend keeps advancing while game time stands still.
  m_audio->tick(m_clock.unscaledTime);

  for (auto it = m_delayedDestroy.begin(); it != m_delayedDestroy.end();) {
    if (it->first <= m_clock.time + kTimeSlack) {
      // m_inFrame is still true, so destroy only queues the object. No handler runs during this
      // loop, and finishDestroy does the work below.
      if (GameObject* o = it->second.get()) destroy(*o);
      it = m_delayedDestroy.erase(it);
    } else {
      ++it;
    }
  }
  finishDestroy();
  if (m_pendingScene) processPendingSceneLoad();
  if (m_registryDeaths > 64) compactRegistries();
  ++m_clock.frameCount;
  m_backThisFrame = false;
  m_inFrame = false;
}

void World::notifyFocus(bool focused) {
  // Stored before the handlers run, so hasFocus() already gives the new state inside them.
  m_hasFocus = focused;
  size_t n = m_behaviours.size();
  // Unlike the update passes, this does not ask whether a behaviour has started; being active and
  // enabled is enough.
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = m_behaviours[i].get(); b && b->isActiveAndEnabled())
      callback([&] { b->onApplicationFocus(focused); });
}

void World::notifyQuit() {
  size_t n = m_behaviours.size();
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = m_behaviours[i].get(); b && b->isActiveAndEnabled())
      callback([&] { b->onApplicationQuit(); });
}

}  // namespace engine
