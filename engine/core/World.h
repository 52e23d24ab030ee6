#pragma once
// The world runs the one frame loop. Each call of step(dt) is one frame:
//
//   1. objects created since the last frame start (start, in creation order)
//   2. game time advances by dt x timeScale; the fixed physics step (0.02 s)
//      runs as often as game time needs: fixedUpdate, then overlap events
//   3. queued pointer presses and releases and the back key are delivered
//   4. update of every started, active and enabled behaviour, in creation order
//   5. delayed and repeating calls that fell due, in time order
//   6. routines whose wait is over resume
//   7. animators advance; lateUpdate
//   8. end of frame: destruction requested during the frame takes effect,
//      then a queued scene load happens
//
// Objects and components created inside any callback are awoken and
// enabled together, right after that callback returns (so a builder or a
// handler can fill in their fields first); they start at step 1 of the next
// frame. Deactivation takes effect at once.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"

namespace engine {

class Camera;
class Canvas;
class TriggerArea;
class Button;
class InputField;
class Scrollbar;

struct Clock {
  double time = 0;  // game time, scaled
  double unscaledTime = 0;
  double deltaTime = 0;  // game time of the current frame
  double unscaledDeltaTime = 0;
  double fixedTime = 0;
  double timeScale = 1;  // 0 stops game time
  static constexpr double fixedDeltaTime = 0.02;
  uint64_t frameCount = 0;
};

using SceneBuilder = std::function<void(World&)>;
using PrefabBuilder = std::function<GameObject&(World&, GameObject* parent)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ----- objects
  // A new object at the end of the parent's children (or a root of the
  // active scene). It is awoken after the current callback returns.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // A copy of a template and all its children and components.
  GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
  void registerPrefab(std::string name, PrefabBuilder builder);
  GameObject* instantiatePrefab(const std::string& name, GameObject* parent = nullptr);
  bool hasPrefab(const std::string& name) const { return m_prefabs.count(name) != 0; }
  // Destruction takes effect at the end of the frame (or at once between frames).
  void destroy(GameObject& obj, double delay = 0);
  void destroy(Component& c);
  void dontDestroyOnLoad(GameObject& obj);
  bool survivesSceneLoad(const GameObject& obj) const;

  // The first active object with that name, depth first through the roots.
  GameObject* find(std::string_view name) const;
  // "A/B/C" by names from a root; a name may carry "[k]" for the k-th
  // (0-based) sibling of that name. Inactive objects are found too.
  GameObject* findByPath(std::string_view path) const;
  std::string pathOf(const GameObject& obj) const;
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_roots; }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    forEachObject([&](GameObject& o) {
      if (!includeInactive && !o.activeInHierarchy()) return;
      for (auto* c : o.getComponents<T>()) out.push_back(c);
    });
    return out;
  }
  template <class T>
  T* findObjectOfType() const {
    auto all = findObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
  }
  void forEachObject(const std::function<void(GameObject&)>& fn) const;

  // ----- scenes
  void registerScene(int buildIndex, std::string name, SceneBuilder builder);
  // Queued: done at the end of the current frame (or by the next step).
  bool loadScene(int buildIndex);
  bool loadScene(std::string_view name);
  bool hasScene(int buildIndex) const { return m_scenes.count(buildIndex) != 0; }
  int activeSceneIndex() const { return m_activeScene; }
  std::string activeSceneName() const;
  bool sceneLoadPending() const { return m_pendingScene.has_value(); }
  // Loads a queued scene now, outside any frame (start-up and tests).
  void processPendingSceneLoad();

  // ----- time and the frame
  void step(double dt);
  const Clock& clock() const { return m_clock; }
  double time() const { return m_clock.time; }
  double deltaTime() const { return m_clock.deltaTime; }
  double timeScale() const { return m_clock.timeScale; }
  void setTimeScale(double s) { m_clock.timeScale = s < 0 ? 0 : s; }
  uint64_t frameCount() const { return m_clock.frameCount; }
  bool inFrame() const { return m_inFrame; }
  // The local date and time; tests may replace it.
  std::chrono::system_clock::time_point now() const {
    return m_wallClock ? m_wallClock() : std::chrono::system_clock::now();
  }
  void setWallClock(std::function<std::chrono::system_clock::time_point()> c) { m_wallClock = std::move(c); }

  // ----- delayed calls (used through Behaviour::invoke and friends)
  void scheduleCall(Behaviour& owner, std::string name, double delay, double period,
                    std::function<void()> fn);
  void cancelCalls(const Behaviour& owner, const std::string* name);
  bool hasCall(const Behaviour& owner, const std::string& name) const;
  size_t pendingCallCount() const { return m_calls.size(); }
  /// Real seconds until the next delayed call, timed routine wait or delayed destruction falls
  /// due at the present time scale (0 when overdue); nothing when none is timed or time stands still.
  std::optional<double> secondsToNextDue() const;

  // ----- routines (used through Behaviour::startRoutine)
  int startRoutine(Behaviour& owner, Routine routine);
  void stopRoutine(const Behaviour& owner, int id);
  void stopRoutines(const Behaviour& owner);
  size_t routineCount() const;

  // ----- input. Screen points are pixels, origin top-left.
  void pointerDown(Vec2 screen);
  void pointerUp(Vec2 screen);
  void backKey() { m_backQueued = true; }
  bool backKeyDown() const { return m_backThisFrame; }  // during the frame that delivers it
  // What a press at that point would reach, for tests and the console.
  struct PointerTarget {
    GameObject* object = nullptr;
    bool ui = false;
  };
  PointerTarget hitTest(Vec2 screen) const;
  // Screen point of an object's centre, for the console's `tap PATH`.
  std::optional<Vec2> screenPointOf(const GameObject& obj) const;
  InputField* focusedField() const;
  void typeText(InputField& field, std::string text);

  // ----- screen, camera
  Vec2 screenSize() const { return m_screenSize; }
  void setScreenSize(Vec2 s) { m_screenSize = s; }
  Camera* mainCamera() const;
  std::vector<Canvas*> canvasesInDrawOrder() const;

  // ----- shared services
  Random& random() { return m_random; }
  AudioBackend& audio() const { return *m_audio; }
  void setAudioBackend(AudioBackend* backend);  // not owned; null restores the silent recorder
  template <class T>
  void setService(T* service) {
    m_services[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* service() const {
    auto it = m_services.find(std::type_index(typeid(T)));
    return it == m_services.end() ? nullptr : static_cast<T*>(it->second);
  }
  void setLogger(std::function<void(const std::string&)> log) { m_log = std::move(log); }
  void log(const std::string& line) const {
    if (m_log) m_log(line);
  }

  // Something changed that needs a redraw (the window backend asks).
  bool consumeDirty() {
    bool d = m_dirty;
    m_dirty = false;
    return d;
  }
  void markDirty() { m_dirty = true; }

  // The game asks to end (a quit button): the window loop or the console
  // stops after the current frame.
  void requestQuit() { m_quitRequested = true; }
  bool quitRequested() const { return m_quitRequested; }

  // Focus and quit as the platform reports them, delivered to every behaviour.
  void notifyFocus(bool focused);
  /// The focus as last reported (a game starts in front), so behaviours of a scene loaded later
  /// start from the truth rather than waiting for an event that already came.
  bool hasFocus() const { return m_hasFocus; }
  void notifyQuit();

  // Awakes and enables what was created since the last flush. Runs by
  // itself after each callback; tests may call it directly.
  void flushCreated();

 private:
  friend class GameObject;
  friend class Behaviour;

  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };
  struct Call {
    Ref<Behaviour> owner;
    std::string name;
    double due;
    double period;  // < 0: once
    std::function<void()> fn;
    uint64_t id;
    uint64_t originSeq;  // when it was first scheduled, for same-frame rules
  };
  struct RoutineEntry {
    Ref<Behaviour> owner;
    int id;
    Routine routine;
    double resumeAt = 0;
    uint64_t frame = 0;
  };

  void registerComponent(Component& c);
  void compactRegistries();
  void onObjectActivated(GameObject& obj);
  void onObjectDeactivated(GameObject& obj);
  void wakeComponent(Component& c);
  void deliverDestroy(GameObject& obj);
  void finishDestroy();
  void deleteObject(GameObject& obj);
  void loadSceneNow(int index);
  void runStarts();
  void runFixedSteps();
  void runPhysicsStep();
  void runInput();
  void runUpdates();
  void runCalls();
  void runRoutines();
  void runAnimators();
  bool resumeRoutine(RoutineEntry& entry);
  template <class Fn>
  void callback(Fn&& fn) {
    fn();
    if (!m_created.empty()) flushCreated();
  }
  template <class Fn>
  void forEachLiveBehaviour(Fn&& fn);
  void collectUiTargets(GameObject& obj, std::vector<GameObject*>& out) const;
  GameObject* pointerHandlerFor(GameObject* hit) const;
  void pointerRelease(Vec2 screen);
  void pointerPress(Vec2 screen);

  std::vector<std::unique_ptr<GameObject>> m_roots;
  std::map<int, SceneEntry> m_scenes;
  std::map<std::string, PrefabBuilder> m_prefabs;
  std::unordered_set<const GameObject*> m_survivors;
  int m_activeScene = -1;
  int m_sceneHandle = 0;
  std::optional<int> m_pendingScene;
  uint64_t m_nextSerial = 1;

  // Components the frame visits, in creation order; entries of destroyed
  // ones read empty and are swept out now and then.
  std::vector<Ref<Behaviour>> m_behaviours;
  std::vector<Ref<TriggerArea>> m_areas;
  std::vector<Ref<Component>> m_animated;  // animators, trails, particle effects
  std::vector<Ref<Canvas>> m_canvases;
  std::vector<Ref<Camera>> m_cameras;
  size_t m_registryDeaths = 0;

  std::vector<Ref<Component>> m_created;
  std::vector<Ref<Behaviour>> m_toStart;
  std::vector<Ref<GameObject>> m_toDestroy;
  std::vector<std::pair<double, Ref<GameObject>>> m_delayedDestroy;

  Clock m_clock;
  bool m_inFrame = false;
  std::function<std::chrono::system_clock::time_point()> m_wallClock;

  std::multimap<std::pair<double, uint64_t>, Call> m_calls;
  uint64_t m_nextCallSeq = 1;
  uint64_t m_passSeq = 0;
  bool m_inCallPass = false;
  uint64_t m_runningCallId = 0;
  bool m_runningCallCancelled = false;
  const Behaviour* m_runningCallOwner = nullptr;
  std::string m_runningCallName;

  std::vector<std::unique_ptr<RoutineEntry>> m_routines;
  int m_nextRoutineId = 1;
  uint64_t m_stepSerial = 0;  // steps begun; a routine never resumes twice in one

  struct PairState {
    Ref<TriggerArea> a, b;
    uint64_t order;
  };
  using PairKey = std::pair<uint64_t, uint64_t>;  // the two areas' handles, in pair order
  std::map<PairKey, PairState> m_pairs;

  struct PointerEvent {
    bool down;
    Vec2 at;
  };
  std::vector<PointerEvent> m_pointerQueue;
  Ref<GameObject> m_pressed;
  bool m_pressedUi = false;
  bool m_backQueued = false;
  bool m_backThisFrame = false;
  Ref<InputField> m_focused;

  Vec2 m_screenSize{540, 960};
  Random m_random;
  std::unique_ptr<RecordingAudioBackend> m_silentAudio;
  AudioBackend* m_audio;
  std::unordered_map<std::type_index, void*> m_services;
  std::function<void(const std::string&)> m_log;
  bool m_dirty = true;
  bool m_quitRequested = false;
  bool m_hasFocus = true;
};

}  // namespace engine
