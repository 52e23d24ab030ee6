// The referee's own cost per request, with no sockets: seeded matches of two
// played request by request (rolls drawn by the referee, the first candidate
// moved), every update encoded and framed once as the rooms service sends it,
// the turn clock set as in service. What a request costs the rooms thread
// beyond reading it and writing its frames.
#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>

#include "ludo/wire/Codec.hpp"
#include "net/Frame.hpp"
#include "referee/Referee.hpp"

namespace {

using namespace ludo;
using namespace ludo::server;

void BM_RefereeRequest(benchmark::State& state) {
  boost::asio::io_context io;
  const MatchSettings settings;
  const std::vector<Referee::Player> players = {{1, "BlueUser", "BlueUser"}, {2, "GreenUser", "GreenUser"}};
  const wire::rooms::MatchUpdate* last = nullptr;
  std::size_t updates = 0, turns = 0, bytes = 0, matches = 0;
  const Referee::Outlet outlet{
      [&](const wire::rooms::MatchUpdate& update) {
        last = &update;
        ++updates;
        bytes += framedWith([&](wire::Bytes& out) { wire::rooms::encodeMatchUpdate(out, update); }).size();
      },
      [&](int seat) {
        ++turns;
        const wire::PropertyMap changed{{kTurnProperty, seat}};
        bytes += framedWith([&](wire::Bytes& out) {
                   wire::rooms::encodePropertiesChanged(out, 0, changed);
                 }).size();
      }};
  std::uint64_t seed = 1;
  std::shared_ptr<Referee> referee;
  for (auto _ : state) {
    if (!referee || referee->over()) {
      referee = Referee::create(io, settings, players, seed++, outlet);
      referee->start();
      ++matches;
    }
    const wire::rooms::MatchSnapshot& now = last->state;
    const wire::ActorNumber actor = now.turn == 1 ? 1 : 2;
    std::optional<std::string> refused = now.phase == wire::MatchPhase::Move
                                             ? referee->move(actor, now.candidates.front())
                                             : referee->roll(actor, 0);
    benchmark::DoNotOptimize(refused);
  }
  state.counters["updates/request"] = static_cast<double>(updates) / static_cast<double>(state.iterations());
  state.counters["turns/request"] = static_cast<double>(turns) / static_cast<double>(state.iterations());
  state.counters["bytes/request"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
  state.counters["requests/match"] = static_cast<double>(state.iterations()) / static_cast<double>(matches);
}
BENCHMARK(BM_RefereeRequest)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
