#include "app/GameCommands.h"

#include <functional>
#include <map>

#include "engine/backends/headless/Console.h"
#include "engine/core/World.h"
#include "game/core/calculation.h"

namespace app {

using engine::headless::CommandError;
using nlohmann::json;

namespace {

struct Field {
  std::function<json()> get;
  std::function<void(const std::string&)> set;  // empty: read-only
};

Field intField(int& f) {
  return {[&f] { return json(f); },
          [&f](const std::string& v) { f = engine::headless::parseInt(v, "VALUE"); }};
}
Field boolField(bool& f) {
  return {[&f] { return json(f); },
          [&f](const std::string& v) {
            if (v == "true" || v == "1")
              f = true;
            else if (v == "false" || v == "0")
              f = false;
            else
              throw CommandError("VALUE must be true or false, not \"" + v + "\"");
          }};
}
// An unset string reads as null; "unset" as VALUE clears it.
Field textField(game::OptString& f) {
  return {[&f] { return f ? json(*f) : json(nullptr); },
          [&f](const std::string& v) {
            if (v == "unset")
              f.reset();
            else
              f = v;
          }};
}
Field objectField(engine::Ref<engine::GameObject>& f, engine::World* world) {
  return {[&f, world] { return f ? json(world->pathOf(*f)) : json(nullptr); }, {}};
}

std::map<std::string, Field> offlineFields(engine::World& w) {
  using game::calculation;
  return {
      {"DicsAwakeText", textField(calculation::DicsAwakeText)},
      {"moveValue", intField(calculation::moveValue)},
      {"Player", intField(calculation::Player)},
      {"movebleCoin", objectField(calculation::movebleCoin, &w)},
      {"totalPlayer", intField(calculation::totalPlayer)},
      {"value", intField(calculation::value)},
      {"mainPlyer_colour", textField(calculation::mainPlyer_colour)},
      {"Bot_colour", textField(calculation::Bot_colour)},
      {"GameMode", textField(calculation::GameMode)},
      {"OpponentPlayer_colour", textField(calculation::OpponentPlayer_colour)},
      {"isPlaying", boolField(calculation::isPlaying)},
      {"isWin", boolField(calculation::isWin)},
      {"isEndGame", boolField(calculation::isEndGame)},
      {"SLBot", boolField(calculation::SLBot)},
      {"BotAdvanced", boolField(calculation::BotAdvanced)},
      {"currentRomcode", intField(calculation::currentRomcode)},
      {"UserID", textField(calculation::UserID)},
      {"UserIDOther", textField(calculation::UserIDOther)},
      {"OppIconIndex", intField(calculation::OppIconIndex)},
      {"Price", intField(calculation::Price)},
  };
}

std::map<std::string, Field> onlineFields(engine::World& w) {
  using game::calculationON;
  return {
      {"movebleCoin", objectField(calculationON::movebleCoin, &w)},
      {"movebleCoinOther", objectField(calculationON::movebleCoinOther, &w)},
      {"playIndex", intField(calculationON::playIndex)},
      {"moveValue", intField(calculationON::moveValue)},
      {"moveValueOther", intField(calculationON::moveValueOther)},
      {"totalPlayer", intField(calculationON::totalPlayer)},
      {"value", intField(calculationON::value)},
      {"PlayerColor", textField(calculationON::PlayerColor)},
  };
}

}  // namespace

void addGameCommands(engine::headless::Console& console) {
  auto handler = [&console](bool online) {
    return [&console, online](const engine::headless::Console::Args& a) -> json {
      const char* usage = online ? "online get|set|list FIELD [VALUE]" : "game get|set|list FIELD [VALUE]";
      if (a.empty()) throw CommandError(std::string("usage: ") + usage);
      engine::World& w = console.world();
      auto fields = online ? onlineFields(w) : offlineFields(w);
      if (a[0] == "list") {
        json all = json::object();
        for (auto& [name, f] : fields) all[name] = f.get();
        return all;
      }
      if (a.size() < 2) throw CommandError(std::string("usage: ") + usage);
      auto it = fields.find(a[1]);
      if (it == fields.end())
        throw CommandError("no shared field \"" + a[1] + "\"; try " + (online ? "online" : "game") + " list");
      if (a[0] == "get") return it->second.get();
      if (a[0] == "set") {
        if (a.size() < 3) throw CommandError(std::string("usage: ") + usage);
        if (!it->second.set) throw CommandError("\"" + a[1] + "\" is set by the game itself");
        it->second.set(a[2]);
        return it->second.get();
      }
      throw CommandError(std::string("usage: ") + usage);
    };
  };
  console.addCommand("game",
                     "game get|set|list FIELD [VALUE] (the offline shared state; \"unset\" clears a text)",
                     handler(false));
  console.addCommand("online", "online get|set|list FIELD [VALUE] (the online shared state)", handler(true));
}

}  // namespace app
