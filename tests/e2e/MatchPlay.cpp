// Playing an online match by taps on two real games, as a player would: the
// dice tapped when its board lets the player roll, a highlighted token tapped
// when there is a choice. The rolls are fixed through the match's own
// fixed-roll control (a server started for tests honours it).
#include <algorithm>
#include <array>
#include <thread>

#include "ludo/rules/Board.hpp"
#include "tests/e2e/GameProcess.hpp"

namespace ludo::e2e {
namespace {

using ::ludo::rules::TokenState;

bool walk(int seat, TokenState from, int steps, TokenState& to) {
  ::ludo::rules::Walk w;
  if (!::ludo::rules::walkFrom(seat, from, steps, w)) return false;
  to = w.end;
  return true;
}

constexpr std::array<int, 8> kSafe = {1, 9, 14, 22, 27, 35, 40, 48};

TokenState placeOf(const json& token) {
  return TokenState{token["square"].get<int>(), token["toCentre"].get<int>(), token["out"].get<bool>()};
}

int toCentre(int seat, TokenState p) {
  int n = 0;
  while (!p.atCentre() && walk(seat, p, 1, p)) ++n;
  return n;
}

// Blue brings its tokens home one after another and lands on Green's token once it can; Green rolls ones.
struct Plan {
  int face = 1;
  int token = -1;  // the token to tap when the roll offers a choice
};
Plan planFor(int seat, const json& st) {
  Plan plan;
  if (seat != 1) return plan;
  const json& own = st["own"];
  for (int i = 0; i < 4 && plan.token < 0; ++i)
    if (own[i]["out"].get<bool>() && !own[i]["home"].get<bool>()) plan.token = i;
  if (plan.token < 0) {
    plan.face = 6;
    for (int i = 0; i < 4 && plan.token < 0; ++i)
      if (!own[i]["out"].get<bool>()) plan.token = i;
    return plan;
  }
  const TokenState mine = placeOf(own[plan.token]);
  plan.face = std::min(5, toCentre(1, mine));
  if (st["captures"].get<int>() > 0) return plan;
  for (const json& theirs : st["other"]) {
    const TokenState g = placeOf(theirs);
    if (!g.outOfYard || std::find(kSafe.begin(), kSafe.end(), g.square) != kSafe.end()) continue;
    for (int f = 1; f <= 5; ++f)
      if (TokenState to; walk(1, mine, f, to) && to.square == g.square) plan.face = f;
  }
  return plan;
}

}  // namespace

PlayedBoards playByTaps(GameProcess& blue, GameProcess& green, int rolls, std::chrono::seconds limit) {
  PlayedBoards out;
  json& b = out.blue;
  json& g = out.green;
  b = blue.ok("match status");
  g = green.ok("match status");
  int asked = 0;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!(b["decided"].get<bool>() && g["decided"].get<bool>()) && (rolls == 0 || asked < rolls)) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "no result in time\nblue: " << b.dump() << "\ngreen: " << g.dump();
      break;
    }
    for (GameProcess* p : {&blue, &green}) {
      p->ok("frames 6");
      json st = p->ok("match status");
      const int seat = st["seat"].get<int>();
      const std::string colour = seat == 1 ? "Blue" : "Green";
      if (st["myTurn"].get<bool>() && st["mayRoll"].get<bool>() && !st["moving"].get<bool>() &&
          !st["decided"].get<bool>()) {
        const Plan plan = planFor(seat, st);
        p->ok("match roll " + std::to_string(plan.face));
        p->ok("tap \"Main Camera/" + colour + "Dice\"");
        ++asked;
        p->ok("wait 0.75");  // the server's roll shows, then the candidates light up
        st = p->ok("match status");
      }
      if (st["mayMove"].get<bool>()) {
        // a choice of tokens: the plan's when it may move, else the first candidate
        const Plan plan = planFor(seat, st);
        int tap = -1;
        for (int i = 0; i < 4; ++i)
          if (st["own"][i]["highlighted"].get<bool>() && (tap < 0 || i == plan.token)) tap = i;
        if (tap >= 0) p->ok("tap \"" + colour + "/" + colour + "_1[" + std::to_string(tap) + "]\"");
      }
      (p == &blue ? b : g) = p->ok("match status");
    }
    out.greenSawCapture = out.greenSawCapture || g["captures"].get<int>() > 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return out;
}

}  // namespace ludo::e2e
