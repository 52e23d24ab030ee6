/*
 * Turns engine callbacks into "id.event" lines in a log that the test owns, so one comparison
 * checks both what happened and in which order. A helper attaches and wires the component, and
 * another steps a world through a span of time.
 */
#pragma once
// A behaviour that writes every lifecycle and event call into a shared log,
// so a test can compare the exact order.
#include <string>
#include <vector>

#include "engine/core/Physics.h"
#include "engine/core/World.h"
#include "tests/support/Frames.h"

namespace test {

using Log = std::vector<std::string>;

class Recorder : public engine::Behaviour {
  ENGINE_COMPONENT(Recorder)
 public:
  Log* log = nullptr;
  std::string id;
  // Off by default, so that a log compared after many frames holds no line per frame.
  bool logUpdates = false;
  void say(const std::string& what) const {
    if (log) log->push_back(id + "." + what);
  }
  void awake() override { say("awake"); }
  void onEnable() override { say("enable"); }
  void start() override { say("start"); }
  void update() override {
    if (logUpdates) say("update");
  }
  void onDisable() override { say("disable"); }
  void onDestroy() override { say("destroy"); }
  void onTriggerEnter(engine::TriggerArea& o) override { say("enter:" + o.gameObject().name()); }
  void onTriggerStay(engine::TriggerArea& o) override { say("stay:" + o.gameObject().name()); }
  void onTriggerExit(engine::TriggerArea& o) override { say("exit:" + o.gameObject().name()); }
  void onMouseDown() override { say("mouseDown"); }
  void onMouseUp() override { say("mouseUp"); }
  void onMouseUpAsButton() override { say("tap"); }
};

// The log is wired after the component is added; that is early enough, as awake waits for the next
// flush or step on an object created between frames. An empty id takes the object's name.
inline Recorder& record(engine::GameObject& o, Log& log, std::string id = {}) {
  auto& r = o.addComponent<Recorder>();
  r.log = &log;
  r.id = id.empty() ? o.name() : id;
  return r;
}

using testsupport::kFrame;

inline void run(engine::World& w, double seconds, double frame = kFrame) {
  testsupport::runFrames(w, seconds, frame);
}

}  // namespace test
