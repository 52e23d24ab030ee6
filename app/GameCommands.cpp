/*
 * Gives console scripts read and write access to the game's shared variables through two commands,
 * one for offline play and one for online play. Each call builds a table from field names to
 * getters and setters that refer straight to those variables, then looks the name up and answers
 * in JSON. A VALUE that a setter rejects raises CommandError before anything is assigned, so the
 * old value stays.
 */
#include "app/GameCommands.h"

#include <functional>
#include <map>
#include <optional>

#include "engine/backends/headless/Console.h"
#include "engine/core/World.h"
#include "game/core/SharedState.h"

namespace app {

using engine::headless::CommandError;
using nlohmann::json;

namespace {

// Hides the variable's type behind two closures, so one table can mix numbers, flags, texts and
// enums. The closures made below hold references, so the variable must outlive the Field.
struct Field {
  std::function<json()> get;
  std::function<void(const std::string&)> set;  // empty: read-only
};

Field intField(int& f) {
  return {[&f] { return json(f); },
          [&f](const std::string& v) { f = engine::headless::parseInt(v, "VALUE"); }};
}
// The match is exact and case-sensitive: "True" raises the error and leaves the flag as it was.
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
            // Since this word means clearing, it cannot itself be stored as a text.
            if (v == "unset")
              f.reset();
            else
              f = v;
          }};
}
// Reads a reference as the object's path in the world, or null when it is empty. The empty second
// member leaves the field without a setter, which is what makes `set` refuse it.
Field objectField(engine::Ref<engine::GameObject>& f, engine::World* world) {
  return {[&f, world] { return f ? json(world->pathOf(*f)) : json(nullptr); }, {}};
}
// A number that may be unset: null reads as unset, "unset" clears it.
Field optionalIntField(std::optional<int>& f) {
  return {[&f] { return f ? json(*f) : json(nullptr); },
          [&f](const std::string& v) {
            // Tested before parseInt, which expects a number.
            if (v == "unset")
              f.reset();
            else
              f = engine::headless::parseInt(v, "VALUE");
          }};
}
// The mode by its data text ("Local", "Bot", "challange", "Online"); null and "unset" for none.
Field modeField(game::GameMode& f) {
  return {[&f] { return f == game::GameMode::None ? json(nullptr) : json(std::string(game::modeName(f))); },
          [&f](const std::string& v) {
            if (v == "unset") {
              f = game::GameMode::None;
              return;
            }
            game::GameMode m = game::parseGameMode(v);
            // None from the parser counts as unknown text, which is why clearing has its own word
            // above. Parsing into a local first keeps the current mode when VALUE is refused.
            if (m == game::GameMode::None)
              throw CommandError("VALUE must be Local, Bot, challange, Online or unset, not \"" + v + "\"");
            f = m;
          }};
}
// A colour by its name ("Blue", "Yellow", "Green", "Red"); null and "unset" for none.
Field colourField(game::Colour& f) {
  return {[&f] { return f == game::Colour::None ? json(nullptr) : json(std::string(game::colourName(f))); },
          [&f](const std::string& v) {
            if (v == "unset") {
              f = game::Colour::None;
              return;
            }
            // The same order as for the mode: parse, refuse None, then assign, so a misspelt
            // colour changes nothing.
            game::Colour c = game::parseColour(v);
            if (c == game::Colour::None)
              throw CommandError("VALUE must be Blue, Yellow, Green, Red or unset, not \"" + v + "\"");
            f = c;
          }};
}
// A seat as its number (0 for none): the online seat is 1 or 3.
Field seatField(game::Colour& f) {
  // The variable holds a colour while scripts see a seat number, so both directions convert. After
  // a `set` the answer is converted back from the stored colour and shows what was really kept.
  return {
      [&f] { return json(game::seatOf(f)); },
      [&f](const std::string& v) { f = game::colourOfSeatNumber(engine::headless::parseInt(v, "VALUE")); }};
}

// The keys are the FIELD words that scripts type, so renaming one changes the command language.
// The world is needed just for the walking token's path.
std::map<std::string, Field> offlineFields(engine::World& w) {
  using namespace game;
  return {
      {"mode", modeField(MatchConfig::mode)},
      {"seatCount", intField(MatchConfig::seatCount)},
      {"mainColour", colourField(MatchConfig::mainColour)},
      {"stake", intField(MatchConfig::stake)},
      {"smartComputer", boolField(MatchConfig::smartComputer)},
      {"snakeLadderComputer", boolField(MatchConfig::snakeLadderComputer)},
      {"opponentIcon", intField(MatchConfig::opponentIcon)},
      {"offeredRoomCode", intField(MatchConfig::offeredRoomCode)},
      {"seat", intField(MatchProgress::seat)},
      {"roll", intField(MatchProgress::roll)},
      {"stepsLeft", intField(MatchProgress::stepsLeft)},
      {"lastMoveRoll", optionalIntField(MatchProgress::lastMoveRoll)},
      {"walkingToken", objectField(MatchProgress::walkingToken, &w)},
      {"computerColour", colourField(MatchProgress::computerColour)},
      {"mainPlayerWon", boolField(MatchProgress::mainPlayerWon)},
      {"showResultOnStart", boolField(MatchProgress::showResultOnStart)},
      {"userId", textField(Identity::userId)},
      {"otherUserId", textField(Identity::otherUserId)},
      {"startScreensPassed", boolField(Session::startScreensPassed)},
  };
}

// Names such as seat, roll and stepsLeft also occur in the offline table but refer to other
// variables here. The offline seat is a plain integer, while this one is a colour shown as a
// number.
std::map<std::string, Field> onlineFields(engine::World& w) {
  using namespace game;
  return {
      {"seat", seatField(OnlineMatch::seat)},
      {"tokenName", textField(OnlineMatch::tokenName)},
      {"stepsLeft", intField(OnlineMatch::stepsLeft)},
      {"otherStepsLeft", intField(OnlineMatch::otherStepsLeft)},
      {"walkingToken", objectField(OnlineMatch::walkingToken, &w)},
      {"otherWalkingToken", objectField(OnlineMatch::otherWalkingToken, &w)},
      {"playerCount", intField(OnlineMatch::playerCount)},
      {"roll", intField(OnlineMatch::roll)},
  };
}

}  // namespace

void addGameCommands(engine::headless::Console& console) {
  // Makes one closure per command; the flag is copied into it and picks the table and the usage
  // text. The console is held by reference and must outlive the commands.
  auto handler = [&console](bool online) {
    return [&console, online](const engine::headless::Console::Args& a) -> json {
      const char* usage = online ? "online get|set|list FIELD [VALUE]" : "game get|set|list FIELD [VALUE]";
      if (a.empty()) throw CommandError(std::string("usage: ") + usage);
      engine::World& w = console.world();
      auto fields = online ? onlineFields(w) : offlineFields(w);
      // Handled before the length check below because it takes no FIELD.
      if (a[0] == "list") {
        json all = json::object();
        for (auto& [name, f] : fields) all[name] = f.get();
        return all;
      }
      if (a.size() < 2) throw CommandError(std::string("usage: ") + usage);
      // The field is looked up before the verb is checked, so a wrong verb with an unknown field
      // reports the field.
      auto it = fields.find(a[1]);
      if (it == fields.end())
        throw CommandError("no shared field \"" + a[1] + "\"; try " + (online ? "online" : "game") + " list");
      if (a[0] == "get") return it->second.get();
      if (a[0] == "set") {
        if (a.size() < 3) throw CommandError(std::string("usage: ") + usage);
        // Calling an empty std::function would throw std::bad_function_call, so read-only fields
        // are refused first.
        if (!it->second.set) throw CommandError("\"" + a[1] + "\" is set by the game itself");
        it->second.set(a[2]);
        // Reads the variable back instead of echoing VALUE: `game set smartComputer 1` answers
        // true.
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
