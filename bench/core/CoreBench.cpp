// One frame step of a busy scene: 1,000 objects, 200 of them with trigger
// areas that move, a behaviour ticking on every tenth object, delayed calls.
#include <benchmark/benchmark.h>

#include "engine/core/Physics.h"
#include "engine/core/Renderers.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
class Wander : public Behaviour {
  ENGINE_COMPONENT(Wander)
 public:
  float phase = 0;
  int overlaps = 0;
  void update() override {
    phase += 0.05f;
    Vec3 p = transform().localPosition();
    // The offset is added to the current position, so it accumulates: 0.01 * sin(phase) over phase
    // steps of 0.05 sums to a swing about 0.4 units wide.
    transform().setLocalPosition({p.x + 0.01f * std::sin(phase), p.y, p.z});
  }
  void onTriggerStay(TriggerArea&) override { ++overlaps; }
};

void buildBusyScene(World& w) {
  auto& board = w.createObject("Board");
  auto& cam = w.createObject("Main Camera");
  cam.addComponent<Camera>();
  for (int i = 0; i < 1000; ++i) {
    auto& o = w.createObject("o" + std::to_string(i), &board);
    // i / 40 is integer division, giving 25 rows of 40. Object 85 lands in column 5, row 2, at x =
    // -2.25, y = -3.4.
    float x = static_cast<float>(i % 40) * 0.15f - 3, y = static_cast<float>(i / 40) * 0.3f - 4;
    o.transform().setLocalPosition({x, y, 0});
    o.addComponent<SpriteRenderer>().sprite = "tokens/classic/blue";
    if (i % 5 == 0) {
      if (i % 10 == 0)
        TriggerArea::circle(o, 0.12f);
      else
        TriggerArea::box(o, {0.2f, 0.2f});
    }
    if (i % 10 == 0) {
      auto& wander = o.addComponent<Wander>();
      // Different starting phases keep the objects from swaying in unison.
      wander.phase = static_cast<float>(i);
      // The callback is empty, so only the timer's own cost counts. Its 0.025 s interval is longer
      // than a 1/60 s frame.
      wander.invokeRepeating("tick", 0, 0.025, [] {});
    }
  }
}
}  // namespace

static void BM_FrameStep(benchmark::State& state) {
  World w;
  buildBusyScene(w);
  // One step outside the timed loop keeps first-step work out of the figures.
  w.step(1.0 / 60);
  for (auto _ : state) w.step(1.0 / 60);
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

static void BM_PhysicsOnlyStep(benchmark::State& state) {
  World w;
  buildBusyScene(w);
  w.step(0.02);
  for (auto _ : state) w.step(0.02);  // exactly one physics step each
}
BENCHMARK(BM_PhysicsOnlyStep)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
