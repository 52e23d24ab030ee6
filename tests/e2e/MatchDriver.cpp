#include "tests/e2e/MatchDriver.hpp"

#include <algorithm>
#include <string>
#include <thread>

#include "ludo/rules/Board.hpp"

namespace ludo::e2e {

namespace {

using ::ludo::rules::TokenState;

const char* colourOf(int seat) {
  static const char* kColours[] = {"", "Blue", "Yellow", "Green", "Red"};
  return seat >= 1 && seat <= 4 ? kColours[seat] : "";
}

int toCentre(int seat, TokenState p) {
  int n = 0;
  ::ludo::rules::Walk w;
  while (!p.atCentre() && ::ludo::rules::walkFrom(seat, p, 1, w)) {
    p = w.end;
    ++n;
  }
  return n;
}

struct Plan {
  int face = 1;
  int token = -1;
};

Plan planFor(int seat, const json& own) {
  for (int i = 0; i < 4; ++i)
    if (own[i]["out"].get<bool>() && !own[i]["home"].get<bool>()) {
      const TokenState p{own[i]["square"].get<int>(), own[i]["toCentre"].get<int>(), true};
      return {std::min(5, toCentre(seat, p)), i};
    }
  for (int i = 0; i < 4; ++i)
    if (!own[i]["out"].get<bool>()) return {6, i};
  return {};
}

// Taps one of the highlighted tokens, the plan's first; a token under another is passed over.
void tapCandidate(GameProcess& g, int seat, const json& own, int preferred) {
  std::vector<int> candidates;
  for (int i = 0; i < 4; ++i)
    if (own[i]["highlighted"].get<bool>()) candidates.push_back(i);
  std::stable_partition(candidates.begin(), candidates.end(), [&](int i) { return i == preferred; });
  const std::string colour = colourOf(seat);
  for (int i : candidates)
    if (g.send("tap \"" + colour + "/" + colour + "_1[" + std::to_string(i) + "]\"").value("ok", false))
      return;
}

// One look at a game's board: its frames run, then it rolls or moves when the board lets it.
json step(GameProcess& g, int& rolled) {
  g.ok("frames 8");
  json st = g.ok("match status");
  const int seat = st["seat"].get<int>();
  if (st["myTurn"].get<bool>() && st["mayRoll"].get<bool>() && !st["moving"].get<bool>()) {
    g.ok("match roll " + std::to_string(planFor(seat, st["own"]).face));
    g.ok("tap \"Main Camera/" + std::string(colourOf(seat)) + "Dice\"");
    ++rolled;
    g.ok("wait 0.75");  // the server's roll shows, then the candidates light up
    st = g.ok("match status");
  }
  if (st["mayMove"].get<bool>()) {
    tapCandidate(g, seat, st["own"], planFor(seat, st["own"]).token);
    st = g.ok("match status");
  }
  return st;
}

}  // namespace

std::map<GameProcess*, json> playByTaps(const std::vector<GameProcess*>& games, std::chrono::seconds limit,
                                        int rolls) {
  std::map<GameProcess*, json> last;
  std::map<int, GameProcess*> bySeat;
  for (GameProcess* g : games) {
    g->ok("scroll Canvas/SpeedSlider 1");  // the fastest walk: these matches are about who wins
    last[g] = g->ok("match status");
    bySeat[last[g]["seat"].get<int>()] = g;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int rolled = 0;
  int turn = last[games.front()]["turn"].get<int>();
  bool over = false;
  while (!over && (rolls == 0 || rolled < rolls)) {
    if (std::chrono::steady_clock::now() > deadline) {
      for (GameProcess* g : games) ADD_FAILURE() << g->name() << " did not finish: " << last[g].dump();
      return last;
    }
    // Only the turn holder's board needs to be up to date to play: the others' updates wait in
    // their connections and are shown at the end. A seat no game plays (one gone) is waited for
    // on every board.
    auto holder = bySeat.find(turn);
    for (GameProcess* g : games) {
      if (holder != bySeat.end() && g != holder->second) continue;
      json st = step(*g, rolled);
      last[g] = st;
      over = over || st["decided"].get<bool>();
      if (!st["moving"].get<bool>() && st["turn"].get<int>() != 0) turn = st["turn"].get<int>();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // every board shows the rest, the result among it
  for (GameProcess* g : games) last[g] = over ? g->ok("match await decided=true 120") : g->ok("match status");
  return last;
}

}  // namespace ludo::e2e
