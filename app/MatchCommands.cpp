/*
 * Registers a console command that reports an online match as JSON, clicks one of its fixed-roll
 * buttons, or runs frames until given conditions hold. Each subcommand looks the match up afresh
 * in the console's world, so nothing is kept between command lines. A successful answer is the
 * same status object that the await conditions are tested against, so a field added there can be
 * waited for at once. Failures leave as CommandError.
 */
#include "app/MatchCommands.h"

#include "app/StatusConditions.h"

#include <chrono>
#include <thread>

#include "engine/backends/headless/Console.h"
#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/online/chat/ChatPanel.h"
#include "game/online/match/OnlineSeats.h"
#include "game/online/play/OnlineMatchController.h"

namespace app {

using engine::headless::CommandError;
using game::online::OnlineMatchController;
using nlohmann::json;

namespace {

constexpr const char* kMatchUsage = "match status | roll FACE | await KEY=VALUE... [SECONDS]";
constexpr const char* kControllerObject = "OnlineMatch";

// Null when the world has no object of that name or the object lacks the controller, so callers
// must test the result.
OnlineMatchController* controllerOf(const engine::World& world) {
  engine::GameObject* obj = world.find(kControllerObject);
  return obj ? obj->getComponent<OnlineMatchController>() : nullptr;
}

// `seat` counts from 1: seat 3 reads seats[2], and 0 would index before the first seat.
json tokensOf(const OnlineMatchController& m, int seat) {
  json list = json::array();
  for (int i = 0; i < game::online::kTokensPerSeat; ++i) {
    const game::online::TokenState p = m.place(seat, i);
    engine::GameObject* t = m.seats[seat - 1].tokens[i].get();
    auto* anim = t ? t->getComponent<engine::Animator>() : nullptr;
    // A token still in the yard reports square 0 whatever its state holds. A token without an
    // object or an animator counts as not highlighted.
    list.push_back(json{{"square", p.outOfYard ? p.square : 0},
                        {"out", p.outOfYard},
                        {"toCentre", p.stepsToCentre},
                        {"home", p.atCentre()},
                        {"highlighted", anim && anim->getInteger("k") == 1}});
  }
  return list;
}

json status(const engine::World& world) {
  OnlineMatchController* m = controllerOf(world);
  // Without a match the answer holds this one field, so a script can ask for "online" at any time
  // but finds the others only with a match loaded.
  if (!m) return json{{"online", false}};
  const int own = m->ownSeat();
  // in a match of two the other seat; with more, the seats by number in "tokens"
  int other = 0;
  // With seats 1 and 3 in play and own seat 1, `other` becomes 3; with three or four seats it
  // stays 0 and "other" is left out below.
  for (int seat : m->seatsInPlay())
    if (seat != own && m->seatsInPlay().size() == 2) other = seat;
  auto textOf = [](const engine::Ref<engine::Text>& t) { return t ? t->text : std::string(); };
  json players = json::array();
  json tokens = json::object();
  for (int seat : m->seatsInPlay()) {
    // Plates are indexed by screen place, which depends on the player's own seat, so the seat must
    // be converted before its name and clock are read.
    const int place = game::online::screenPlaceOfSeat(own, seat);
    players.push_back(json{{"seat", seat},
                           {"name", textOf(m->plates[place].name)},
                           {"clock", textOf(m->plates[place].clock)},
                           {"place", place}});
    tokens[std::to_string(seat)] = tokensOf(*m, seat);
  }
  json st{{"online", true},
          {"seat", own},
          {"turn", m->turnShown()},
          {"myTurn", m->myTurn()},
          {"mayRoll", m->mayRoll()},
          {"mayMove", m->mayMove()},
          {"moving", m->moveUnderWay()},
          {"roll", m->lastRoll()},
          {"decided", m->decided()},
          {"won", m->won()},
          {"captures", m->captures()},
          {"started", m->started()},
          {"refusals", m->refusals()},
          {"camera", m->camera ? m->camera->transform().localRotation() : 0.0f},
          {"ownUserId", textOf(m->plates[1].name)},
          {"otherUserId", textOf(m->plates[3].name)},
          {"players", players},
          {"tokens", tokens},
          {"places", m->places()},
          {"winner", textOf(m->winnerText)}};
  if (own) st["own"] = tokensOf(*m, own);
  if (other) st["other"] = tokensOf(*m, other);
  // The chat fields exist only when the match has a chat panel.
  if (const game::online::ChatPanel* c = m->chat.get()) {
    st["chatReceived"] = c->conversationLog().received();
    st["chat"] = c->conversationLog().text();
    st["lastEmoji"] = c->lastIncomingEmoji();
  }
  return st;
}

}  // namespace

void addMatchCommands(engine::headless::Console& console) {
  console.addCommand("match", kMatchUsage, [&console](const engine::headless::Console::Args& a) -> json {
    if (a.empty()) throw CommandError(std::string("usage: ") + kMatchUsage);
    engine::World& world = console.world();
    const std::string& what = a[0];
    if (what == "status") return status(world);
    if (what == "roll") {
      if (a.size() < 2) throw CommandError("usage: match roll FACE");
      const int face = engine::headless::parseInt(a[1], "FACE");
      if (face < 1 || face > 6) throw CommandError("FACE must be 1..6");
      // the fixed-roll buttons of the board's canvas, as the long press reveals them
      engine::GameObject* button = world.findByPath("Canvas/FixedRoll/" + std::to_string(face));
      auto* b = button ? button->getComponent<engine::Button>() : nullptr;
      // The controller is required as well as the button, so a button of that path in a world
      // without an online match is not clicked.
      if (!b || !controllerOf(world)) throw CommandError("no online match is loaded");
      // No frame runs between the click and the answer; a script that needs the roll's later
      // effects awaits them.
      b->click();
      return status(world);
    }
    if (what == "await") {
      const AwaitRequest request = parseAwait(a, "match");
      const double timeout = request.timeoutSeconds;
      auto allHold = [&] { return app::allHold(status(world), request.conditions, "match"); };
      allHold();  // a malformed condition fails before any frame runs
#ifdef __EMSCRIPTEN__
      // a page's network moves only between its frames: waiting here would freeze it
      if (!allHold())
        throw CommandError("a page cannot wait inside a command: ask \"match status\" between its frames");
      return status(world);
#endif
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
      // Conditions are tested before the deadline, so ones that already hold succeed even with a
      // timeout of 0, and the last frame's result still counts.
      while (!allHold()) {
        if (std::chrono::steady_clock::now() >= deadline)
          throw CommandError("timed out waiting for the match; status: " + status(world).dump());
        console.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return status(world);
    }
    throw CommandError(std::string("usage: ") + kMatchUsage);
  });
}

}  // namespace app
