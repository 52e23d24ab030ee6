/*
 * Registers the console command that drives the online session, together with the match command,
 * so one call gives the console both. Commands that act on the session make one call and answer
 * with a status read right after it, without running frames. A script follows them with run or
 * await, which step the world with real pauses so that the network can answer. A refused call
 * becomes a CommandError, in several cases carrying the session's last notice. The handler holds
 * references to the console and the session and keeps no state of its own between lines.
 */
#include "app/OnlineCommands.h"

#include "app/MatchCommands.h"
#include "app/StatusConditions.h"

#include <chrono>
#include <thread>

#include "engine/backends/headless/Console.h"
#include "engine/core/World.h"
#include "game/online/OnlineSession.h"

namespace app {

using engine::headless::CommandError;
using game::online::OnlineSession;
using nlohmann::json;

namespace {

// The switch has no default, so a compiler that checks enum switches can point out an outcome
// added without a name. The return after it covers values outside the list.
const char* outcomeName(game::online::MatchOutcome outcome) {
  switch (outcome) {
    case game::online::MatchOutcome::Undecided: return "Undecided";
    case game::online::MatchOutcome::Won: return "Won";
    case game::online::MatchOutcome::Lost: return "Lost";
    case game::online::MatchOutcome::Quit: return "Quit";
    case game::online::MatchOutcome::Cancelled: return "Cancelled";
  }
  return "Undecided";
}

// This object is both the usual answer and what await tests. "searching" is cut to whole seconds,
// so 7.9 reads as 7, and "objects" is 0 outside a room without asking the room for its objects.
json status(OnlineSession& s, const engine::World& world) {
  return json{{"phase", game::online::phaseName(s.phase())},
              {"room", s.roomName()},
              {"seat", game::online::seatNumber(s.seat())},
              {"players", s.playersInRoom()},
              {"roomSize", s.roomSize()},
              {"mayStart", s.mayStartMatch()},
              {"quickMatch", s.inQuickMatch()},
              {"searching", static_cast<int>(s.quickMatchSeconds())},
              {"creator", s.isRoomCreator()},
              {"ownUserId", s.ownUserId()},
              {"ownName", s.ownName()},
              {"otherUserId", s.otherUserId()},
              {"notice", s.lastNotice()},
              {"match", s.matchNumber()},
              {"outcome", outcomeName(s.matchOutcome())},
              {"away", s.opponentSecondsLeft()},
              {"scene", world.activeSceneIndex()},
              {"objects", s.inRoom() ? static_cast<int>(s.rooms().objects().size()) : 0},
              {"server", s.settings().server.describe()}};
}

// A room property as JSON: null when unset.
json valueJson(const ludo::net::Value& v) {
  switch (v.type()) {
    case ludo::net::Value::Type::Nil: return nullptr;
    case ludo::net::Value::Type::Bool: return v.asBool();
    case ludo::net::Value::Type::Int: return v.asInt();
    case ludo::net::Value::Type::Float: return v.asFloat();
    case ludo::net::Value::Type::String: return v.asString();
    // Items are converted by the same function, so nesting is kept: an array of 1 and an inner
    // array of "a" and Nil becomes [1,["a",null]].
    case ludo::net::Value::Type::Array: {
      json out = json::array();
      for (const auto& item : v.asArray()) out.push_back(valueJson(item));
      return out;
    }
  }
  return nullptr;
}

constexpr const char* kRoomUsage =
    "room status | property KEY | connect NAME | create CODE [PLAYERS] | join CODE | start | leave | "
    "quick STAKE PLAYERS | cancel | chat TEXT | await KEY=VALUE... [SECONDS] | run SECONDS";

}  // namespace

void addOnlineCommands(engine::headless::Console& console, OnlineSession& session) {
  addMatchCommands(console);
  console.addCommand(
      "room", kRoomUsage, [&console, &session](const engine::headless::Console::Args& a) -> json {
        if (a.empty()) throw CommandError(std::string("usage: ") + kRoomUsage);
        engine::World& world = console.world();
        const std::string& what = a[0];
        // Checks for one argument only, so a command that needs two must count them itself. The
        // reference points into the handler's arguments and is good only while the command runs.
        auto arg = [&](const char* usage) -> const std::string& {
          if (a.size() < 2) throw CommandError(std::string("usage: room ") + usage);
          return a[1];
        };
        // Frames at the console's step, with the network given real time between them.
        auto runFor = [&](double realSeconds, const std::function<bool()>& done) {
#ifdef __EMSCRIPTEN__
          // a page's network moves only between its frames: waiting here would freeze it
          if (!done())
            throw CommandError("a page cannot wait inside a command: ask \"room status\" between its frames");
          return true;
#endif
          // Real time bounds the wait while each pass moves the game by one frame, so the number
          // of frames run varies with the speed of the machine.
          auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
          while (!done()) {
            // Reached only when done() has just failed, so false means that time ran out with the
            // condition still unmet.
            if (std::chrono::steady_clock::now() >= deadline) return false;
            console.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
          return true;
        };
        if (what == "status") return status(session, world);
        if (what == "property") {
          const std::string& key = arg("property KEY");
          const ludo::net::Room* room = session.rooms().currentRoom();
          if (!room) throw CommandError("not in a room");
          const ludo::net::Value* value = room->property(key);
          // A key that is not set answers null, while being outside a room is an error, so a
          // script can tell the two apart.
          return value ? valueJson(*value) : json(nullptr);
        }
        if (what == "connect") {
          session.connect(arg("connect NAME"));
          return status(session, world);
        }
        if (what == "create") {
          int code = engine::headless::parseInt(arg("create CODE [PLAYERS]"), "CODE");
          // "create 1234" asks for a room of 2 and "create 1234 4" for one of 4. The range is
          // checked before the session is called, so a count of 5 never reaches it.
          int players = a.size() > 2 ? engine::headless::parseInt(a[2], "PLAYERS") : 2;
          if (players < 2 || players > 4) throw CommandError("PLAYERS must be 2, 3 or 4");
          if (!session.createRoom(code, players))
            throw CommandError("not in the lobby: " + session.lastNotice());
          return status(session, world);
        }
        if (what == "quick") {
          if (a.size() < 3) throw CommandError("usage: room quick STAKE PLAYERS");
          int stake = engine::headless::parseInt(a[1], "STAKE");
          int players = engine::headless::parseInt(a[2], "PLAYERS");
          if (!session.findQuickMatch(stake, players))
            throw CommandError("not in the lobby: " + session.lastNotice());
          return status(session, world);
        }
        if (what == "cancel") {
          // There is no result to test here, so this branch raises no error of its own when no
          // search is under way.
          session.cancelQuickMatch();
          return status(session, world);
        }
        if (what == "join") {
          if (!session.joinRoom(arg("join CODE"))) throw CommandError(session.lastNotice());
          return status(session, world);
        }
        if (what == "start") {
          if (!session.startMatch())
            throw CommandError("only the room's creator starts, once the room is full: " +
                               session.lastNotice());
          return status(session, world);
        }
        if (what == "leave") {
          if (!session.leaveRoom()) throw CommandError("not in a room");
          return status(session, world);
        }
        if (what == "chat") {
          if (!session.sendChat(arg("chat TEXT"))) throw CommandError("not subscribed to a room's chat");
          return status(session, world);
        }
        if (what == "run") {
          double seconds = engine::headless::parseNumber(arg("run SECONDS"), "SECONDS");
          // The command does not return until the time is up, so the limit keeps one line from
          // holding the console for more than about ten minutes.
          if (seconds < 0 || seconds > 600) throw CommandError("SECONDS must lie within 0..600");
          // The condition never holds, so runFor ends by the clock and its false is expected. "run
          // 0" steps no frame, because the deadline has already been reached at the first check.
          // In a page the same condition makes runFor throw instead.
          runFor(seconds, [] { return false; });
          return status(session, world);
        }
        if (what == "await") {
          const AwaitRequest request = parseAwait(a, "room");
          const double timeout = request.timeoutSeconds;
          auto allHold = [&] { return app::allHold(status(session, world), request.conditions, "room"); };
          allHold();  // a malformed condition fails before any frame runs
          // runFor tests the conditions again before its first frame, so a wait for something
          // already true returns at once and leaves the game's time unmoved.
          if (!runFor(timeout, allHold))
            throw CommandError("timed out after " + std::to_string(timeout) +
                               " s waiting for the room; status: " + status(session, world).dump());
          return status(session, world);
        }
        throw CommandError(std::string("usage: ") + kRoomUsage);
      });
}

}  // namespace app
