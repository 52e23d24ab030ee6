// Latency of the SQLite preference store on a real file. Every write is a committed
// transaction, so what matters is the tail: the game writes the play time every second and
// coins and switches on taps, and none of those may stall a frame. Reports the median, p99 and
// worst single operation of each run as counters (microseconds).

#include "engine/prefs/PrefStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One store file in a fresh folder under /tmp, removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = "/tmp/ludo-prefs-bench-XXXXXX";
    if (mkdtemp(pattern.data())) m_dir = pattern;
    m_store = engine::prefs::SqlitePrefStore::open(m_dir / "prefs.sqlite");
  }
  ~BenchStore() {
    m_store.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  engine::prefs::SqlitePrefStore& operator*() { return *m_store; }
  std::filesystem::path file() const { return m_dir / "prefs.sqlite"; }
  void close() { m_store.reset(); }

 private:
  std::filesystem::path m_dir;
  std::unique_ptr<engine::prefs::SqlitePrefStore> m_store;
};

void reportPercentiles(benchmark::State& state, std::vector<double>& seconds) {
  if (seconds.empty()) return;
  std::sort(seconds.begin(), seconds.end());
  auto at = [&](double q) { return seconds[static_cast<size_t>(q * (seconds.size() - 1))] * 1e6; };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = seconds.back() * 1e6;
}

// Times each operation on its own; `op(i)` is the i-th operation of the run.
template <class Op>
void timeEach(benchmark::State& state, Op op) {
  std::vector<double> seconds;
  seconds.reserve(static_cast<size_t>(state.max_iterations));
  int64_t i = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    op(i++);
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(elapsed);
    seconds.push_back(elapsed);
  }
  reportPercentiles(state, seconds);
}

std::vector<std::string> keyNames(int count) {
  std::vector<std::string> keys;
  for (int k = 0; k < count; ++k) keys.push_back("key_" + std::to_string(k));
  return keys;
}

// The play-time counter: one key rewritten again and again.
void SetIntSameKey(benchmark::State& state) {
  BenchStore store;
  timeEach(state, [&](int64_t i) { (*store).setInt("TotalTime", static_cast<int32_t>(i)); });
}

// A store of realistic size (about a hundred keys) written all over.
void SetIntManyKeys(benchmark::State& state) {
  BenchStore store;
  auto keys = keyNames(100);
  timeEach(state, [&](int64_t i) {
    (*store).setInt(keys[static_cast<size_t>(i) % keys.size()], static_cast<int32_t>(i));
  });
}

// Reads go to the database each time (a badge reads its float every frame).
void GetFloat(benchmark::State& state) {
  BenchStore store;
  (*store).setFloat("Rank_1", 0.5f);
  timeEach(state, [&](int64_t) { benchmark::DoNotOptimize((*store).getFloat("Rank_1")); });
}

// A start of the game: opening a store of the game's size (30 keys), with every check it runs.
void OpenGameSizedStore(benchmark::State& state) {
  BenchStore store;
  auto keys = keyNames(30);
  for (size_t k = 0; k < keys.size(); ++k) (*store).setInt(keys[k], static_cast<int32_t>(k));
  store.close();
  timeEach(state,
           [&](int64_t) { benchmark::DoNotOptimize(engine::prefs::SqlitePrefStore::open(store.file())); });
}

}  // namespace

BENCHMARK(OpenGameSizedStore)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SetIntSameKey)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SetIntManyKeys)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(GetFloat)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
