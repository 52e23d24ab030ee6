/*
 * Drives a World and a PrefStore from text lines and answers each with a JSON object. run reads a
 * line, execute splits it, looks up the first word in the command map and calls the handler with
 * the rest. A handler returns its result or throws CommandError, which execute turns into an
 * ok=false answer. run does not step the world itself: time passes when a command calls frames or
 * advance, and the input commands step one frame before they answer, so that the answer shows the
 * effect.
 */
#include "engine/backends/headless/Console.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

#include "engine/core/Animator.h"
#include "engine/core/ParseNumber.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"

namespace engine::headless {

using nlohmann::json;

// A small state machine: `quoted` is true between quotes, `inWord` once a word has begun. Quotes
// may open in the middle of a word, so a"b c"d is the one word ab cd, and "" gives an empty word.
// Outside quotes a backslash is an ordinary character.
std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string cur;
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        cur += line[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
      continue;
    }
    if (c == '"') {
      // inWord stays set after the closing quote, which is what lets an empty quoted word be
      // pushed.
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (inWord) words.push_back(std::move(cur));
      // A moved-from string has no specified content, so it is emptied before the next word.
      cur.clear();
      inWord = false;
    } else {
      cur += c;
      inWord = true;
    }
  }
  if (quoted) throw CommandError("unclosed double quote");
  if (inWord) words.push_back(std::move(cur));
  return words;
}

int parseInt(const std::string& word, const char* what) {
  int v = 0;
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // from_chars stops at the first character it cannot use, so the end check is what refuses
  // "12abc". A value beyond int sets ec, and an empty word or a leading plus sign fails as well.
  if (ec != std::errc() || p != word.data() + word.size())
    throw CommandError(std::string(what) + " must be a whole number, not \"" + word + "\"");
  return v;
}

double parseNumber(const std::string& word, const char* what) {
  double v = 0;
  auto [p, ec] = engine::fromChars(word.data(), word.data() + word.size(), v);
  // Besides trailing characters this refuses infinities and NaN, so the range checks in the
  // commands compare ordinary numbers only.
  if (ec != std::errc() || p != word.data() + word.size() || !std::isfinite(v))
    throw CommandError(std::string(what) + " must be a number, not \"" + word + "\"");
  return v;
}

namespace {
// Checks the minimum only; surplus words pass, and it is up to the command to use or ignore them.
// Call it before indexing into the arguments.
void need(const Console::Args& a, size_t n, const char* usage) {
  if (a.size() < n) throw CommandError(std::string("usage: ") + usage);
}

// A write that did not reach the disk is an error for whoever drives the console: it must not
// read "ok" and then find the value gone after a restart.
void requireSaved(prefs::WriteResult result, const char* command, const std::string& key) {
  if (result == prefs::WriteResult::Saved) return;
  throw CommandError(std::string(command) + ": \"" + key +
                     "\" was not saved: " + std::string(prefs::describe(result)));
}

json fieldToJson(const FieldValue& v) {
  return std::visit([](auto&& x) -> json { return json(x); }, v);
}

// Collects the fields a component exposes into the JSON object it was given. It holds a reference,
// so that object must outlive the sink. The using line keeps the base class's other field
// overloads visible beside the override.
struct JsonSink : FieldSink {
  json& out;
  explicit JsonSink(json& o) : out(o) {}
  void field(std::string_view name, FieldValue value) override {
    out[std::string(name)] = fieldToJson(value);
  }
  using FieldSink::field;
};
}  // namespace

// Keeps references, so the world and the store must outlive the console. A rate that is not above
// zero falls back to 60, which keeps frameTime from dividing by zero.
Console::Console(World& world, prefs::PrefStore& prefs, double fps)
    : m_world(world), m_prefs(prefs), m_fps(fps > 0 ? fps : 60) {
  addBuiltins();
}

// A handler must not replace its own command while it runs: execute calls the function stored in
// the map, not a copy.
void Console::addCommand(std::string name, std::string usage, Handler handler) {
  m_commands[std::move(name)] = {std::move(usage), std::move(handler)};
}

// Standard exceptions from the splitting, the lookup and the handler end here as an answer, so one
// failing command does not stop run. CommandError must be caught first, since it is a
// std::exception too and would otherwise be reported as an internal error.
json Console::execute(std::string_view line) {
  try {
    auto words = splitCommandLine(line);
    if (words.empty()) throw CommandError("empty command; try help");
    auto it = m_commands.find(words[0]);
    if (it == m_commands.end()) throw CommandError("unknown command \"" + words[0] + "\"; try help");
    Args args(words.begin() + 1, words.end());
    return json{{"ok", true}, {"result", it->second.handler(args)}};
  } catch (const CommandError& e) {
    return json{{"ok", false}, {"error", e.what()}};
  } catch (const std::exception& e) {
    return json{{"ok", false}, {"error", std::string("internal error: ") + e.what()}};
  }
}

int Console::run(std::istream& in, std::ostream& out) {
  std::string line;
  // m_quit is tested before the next read, so the quit command still gets its answer printed and
  // no further line is consumed.
  while (!m_quit && std::getline(in, line)) {
    // Only a # in the first column starts a comment, and a line of spaces is not blank here: it
    // reaches execute and answers "empty command".
    if (line.empty() || line[0] == '#') continue;  // blank lines and comments in scripts
    // An indent of -1 keeps the answer on one line. The replace handler matters because dump
    // throws on invalid UTF-8 by default, and this call lies outside the try block of execute.
    out << execute(line).dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    // Whoever drives the console through a pipe waits for this answer before sending the next
    // line.
    out.flush();
    if (m_world.quitRequested()) break;  // the game's own quit button
  }
  return 0;
}

// The reference is good only while the object lives; a frame that loads a scene may destroy it, so
// take what you need before stepping.
GameObject& Console::objectAt(const std::string& path) const {
  GameObject* o = m_world.findByPath(path);
  if (!o) throw CommandError("no object at path \"" + path + "\"");
  return *o;
}

// Recurses through the children, inactive ones included. Entries with nothing to tell are left
// out: the default tag, empty component and child lists, and activeInHierarchy unless the object
// is on itself but switched off by a parent.
json Console::snapshot(const GameObject& obj) const {
  const Transform& t = obj.transform();
  Vec3 p = t.position();
  Vec3 s = t.localScale();
  json j{{"name", obj.name()},
         {"active", obj.activeSelf()},
         {"position", {p.x, p.y, p.z}},
         {"rotation", t.rotation()},
         {"scale", {s.x, s.y, s.z}}};
  if (obj.tag() != "Untagged") j["tag"] = obj.tag();
  if (!obj.activeInHierarchy() && obj.activeSelf()) j["activeInHierarchy"] = false;
  json comps = json::array();
  for (auto& c : obj.components()) {
    json cj{{"type", c->typeName()}};
    JsonSink sink(cj);
    c->exposeFields(sink);
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  json kids = json::array();
  for (auto& ch : obj.children()) kids.push_back(snapshot(*ch));
  if (!kids.empty()) j["children"] = std::move(kids);
  return j;
}

void Console::advance(double seconds) {
  double dt = frameTime();
  // Rounds up to whole frames, so at 60 fps 0.01 s (0.6 frames) takes one step. The small
  // tolerance keeps a quotient such as 60.00000000001 from becoming 61 steps; zero seconds gives
  // no step.
  int steps = static_cast<int>(std::ceil(seconds / dt - 1e-9));
  for (int i = 0; i < steps; ++i) m_world.step(dt);
}

void Console::frames(int n) {
  for (int i = 0; i < n; ++i) m_world.step(frameTime());
}

// Finds the target's screen point, asks what a tap there would hit, and sends the pointer events
// to that point rather than to the object, so the game sees them as it would see a finger. Each
// check throws before any event is sent, so a refused tap changes nothing.
json Console::tapLike(const Args& args, bool press, bool release) {
  need(args, 1, press && release ? "tap PATH" : press ? "press PATH" : "release PATH");
  GameObject& target = objectAt(args[0]);
  if (!target.activeInHierarchy()) throw CommandError("\"" + args[0] + "\" is not active");
  auto point = m_world.screenPointOf(target);
  if (!point) throw CommandError("\"" + args[0] + "\" is not on screen (no camera or canvas)");
  auto hit = m_world.hitTest(*point);
  if (!hit.object) throw CommandError("nothing catches a tap at \"" + args[0] + "\"");
  // The tap must reach the object or something inside it, or the object
  // must be inside what it reaches (a label on a button); else it is covered.
  GameObject* h = hit.object;
  // Being covered refuses a press or a tap but not a bare release, which may end over something
  // other than the named object. The answer's hit tells what was really reached.
  bool reaches = h == &target || h->isChildOf(target) || target.isChildOf(*h);
  if (!reaches && press)
    throw CommandError("\"" + args[0] + "\" is covered by \"" + m_world.pathOf(*h) + "\"");
  std::string hitPath = m_world.pathOf(*h);  // the frame may destroy it (a scene load)
  if (press) m_world.pointerDown(*point);
  if (release) m_world.pointerUp(*point);
  // Down and up of a tap both arrive before this single frame.
  frames(1);
  return json{{"hit", hitPath}, {"screen", {point->x, point->y}}};
}

// The handlers capture this, so the commands of a copied Console would still act on the one they
// were made for.
void Console::addBuiltins() {
  addSessionCommands();
  addInputCommands();
  addTimeCommands();
  addInspectionCommands();
  addPrefCommand();
}

// ---------------------------------------------------------------- session and scenes

void Console::addSessionCommands() {
  // The map is ordered by name, and commands added later by the game are listed too, because it is
  // read at the time of the call.
  addCommand("help", "help", [this](const Args&) {
    json list = json::object();
    for (auto& [name, cmd] : m_commands) list[name] = cmd.usage;
    return list;
  });
  addCommand("quit", "quit", [this](const Args&) {
    m_quit = true;
    return json("bye");
  });
  // The index is checked first, so a wrong one leaves the current scene running.
  addCommand("load", "load SCENE-INDEX", [this](const Args& a) {
    need(a, 1, "load SCENE-INDEX");
    int index = parseInt(a[0], "SCENE-INDEX");
    if (!m_world.hasScene(index)) throw CommandError("no scene with build index " + a[0]);
    m_world.loadScene(index);
    frames(1);  // the load happens after this frame
    return json{{"scene", m_world.activeSceneIndex()}, {"name", m_world.activeSceneName()}};
  });
}

// ---------------------------------------------------------------- input

void Console::addInputCommands() {
  addCommand("tap", "tap PATH", [this](const Args& a) { return tapLike(a, true, true); });
  addCommand("press", "press PATH", [this](const Args& a) { return tapLike(a, true, false); });
  addCommand("release", "release PATH", [this](const Args& a) { return tapLike(a, false, true); });
  addCommand("back", "back", [this](const Args&) {
    m_world.backKey();
    frames(1);
    return json("back");
  });
  // Joins the remaining words with single spaces, so a run of spaces survives only inside quotes.
  // The answer is read back from the field after the frame and may therefore differ from the words
  // given.
  addCommand("type", "type PATH TEXT", [this](const Args& a) {
    need(a, 2, "type PATH TEXT");
    GameObject& o = objectAt(a[0]);
    auto* field = o.getComponent<InputField>();
    if (!field) throw CommandError("\"" + a[0] + "\" has no input field");
    if (!o.activeInHierarchy() || !field->interactable)
      throw CommandError("\"" + a[0] + "\" does not take input now");
    std::string text = a[1];
    for (size_t i = 2; i < a.size(); ++i) text += " " + a[i];
    m_world.typeText(*field, text);
    frames(1);
    return json{{"text", field->text()}};
  });
  addCommand("scroll", "scroll PATH VALUE (0..1)", [this](const Args& a) {
    need(a, 2, "scroll PATH VALUE");
    auto* bar = objectAt(a[0]).getComponent<Scrollbar>();
    if (!bar) throw CommandError("\"" + a[0] + "\" has no scroll bar");
    double v = parseNumber(a[1], "VALUE");
    if (v < 0 || v > 1) throw CommandError("VALUE must lie within 0..1");
    // The answer below reads the bar again after a frame, so it shows the value the game left
    // there, not the one asked for.
    bar->setValue(static_cast<float>(v));
    frames(1);
    return json{{"value", bar->value()}};
  });
}

// ---------------------------------------------------------------- time

void Console::addTimeCommands() {
  addCommand("wait", "wait SECONDS", [this](const Args& a) {
    need(a, 1, "wait SECONDS");
    double s = parseNumber(a[0], "SECONDS");
    // The upper limit bounds the work: a full day at 60 fps is already 5,184,000 steps run before
    // the answer.
    if (s < 0 || s > 24 * 3600) throw CommandError("SECONDS must lie within 0..86400");
    advance(s);
    return json{{"time", m_world.time()}, {"frame", m_world.frameCount()}};
  });
  addCommand("frames", "frames N", [this](const Args& a) {
    need(a, 1, "frames N");
    int n = parseInt(a[0], "N");
    if (n < 0 || n > 10'000'000) throw CommandError("N must lie within 0..10000000");
    frames(n);
    return json{{"time", m_world.time()}, {"frame", m_world.frameCount()}};
  });
  addCommand("time", "time", [this](const Args&) {
    return json{{"time", m_world.time()},
                {"frame", m_world.frameCount()},
                {"timeScale", m_world.timeScale()},
                {"scene", m_world.activeSceneIndex()}};
  });
  // Steps no frame. The scale does not alter how many frames wait runs, since advance counts in
  // unscaled frame times.
  addCommand("timescale", "timescale VALUE", [this](const Args& a) {
    need(a, 1, "timescale VALUE");
    double v = parseNumber(a[0], "VALUE");
    if (v < 0 || v > 100) throw CommandError("VALUE must lie within 0..100");
    m_world.setTimeScale(v);
    return json{{"timeScale", m_world.timeScale()}};
  });
}

// ---------------------------------------------------------------- looking inside

void Console::addInspectionCommands() {
  // Without a path the answer wraps all root objects together with scene and time; with one it is
  // the bare snapshot of that object.
  addCommand("snapshot", "snapshot [PATH]", [this](const Args& a) {
    if (!a.empty()) return snapshot(objectAt(a[0]));
    json roots = json::array();
    for (auto& r : m_world.roots()) roots.push_back(snapshot(*r));
    return json{{"scene", m_world.activeSceneIndex()}, {"time", m_world.time()}, {"roots", roots}};
  });
  // Answers the path of the object, which is the form the other commands take.
  addCommand("find", "find NAME (first active object with that name)", [this](const Args& a) {
    need(a, 1, "find NAME");
    GameObject* o = m_world.find(a[0]);
    if (!o) throw CommandError("no active object named \"" + a[0] + "\"");
    return json(m_world.pathOf(*o));
  });
  addCommand("call", "call PATH METHOD", [this](const Args& a) {
    need(a, 2, "call PATH METHOD");
    GameObject& o = objectAt(a[0]);
    // Asked beforehand so that a misspelled method is an error instead of a "called" that did
    // nothing.
    if (!o.hasReceiver(a[1]))
      throw CommandError("no behaviour on \"" + a[0] + "\" has a method \"" + a[1] + "\"");
    o.sendMessage(a[1]);
    frames(1);
    return json("called");
  });
}

// ---------------------------------------------------------------- the preference store

namespace {
// Reads each key by its stored type, so the JSON values keep the difference between numbers and
// strings.
json prefList(const prefs::PrefStore& store) {
  json all = json::object();
  for (auto& k : store.keys()) {
    auto t = store.typeOf(k);
    if (t == prefs::PrefType::Int)
      all[k] = store.getInt(k);
    else if (t == prefs::PrefType::Float)
      all[k] = store.getFloat(k);
    else
      all[k] = store.getString(k);
  }
  return all;
}

json prefGet(const prefs::PrefStore& store, const std::string& key) {
  auto t = store.typeOf(key);
  // A missing key is not an error: it answers present=false with the zero value of each type, and
  // has neither type nor value.
  if (!t) return json{{"key", key}, {"present", false}, {"int", 0}, {"float", 0.0}, {"string", ""}};
  json j{{"key", key}, {"present", true}};
  if (*t == prefs::PrefType::Int) {
    j["type"] = "int";
    j["value"] = store.getInt(key);
  }
  if (*t == prefs::PrefType::Float) {
    j["type"] = "float";
    j["value"] = store.getFloat(key);
  }
  if (*t == prefs::PrefType::String) {
    j["type"] = "string";
    j["value"] = store.getString(key);
  }
  return j;
}

// `type` is int, float or string; empty: told by the value's form.
json prefSet(prefs::PrefStore& store, const std::string& key, const std::string& v, const std::string& type) {
  // A named type is binding: a value that does not parse as that type is an error and never falls
  // back to a string.
  if (type == "int") {
    int iv = parseInt(v, "VALUE");
    requireSaved(store.setInt(key, iv), "pref set", key);
    return json{{"key", key}, {"type", "int"}, {"value", iv}};
  }
  if (type == "float") {
    // The narrowed value is what gets stored and answered, so 0.1 comes back as
    // 0.10000000149011612.
    float fv = static_cast<float>(parseNumber(v, "VALUE"));
    requireSaved(store.setFloat(key, fv), "pref set", key);
    return json{{"key", key}, {"type", "float"}, {"value", fv}};
  }
  if (type == "string") {
    requireSaved(store.setString(key, v), "pref set", key);
    return json{{"key", key}, {"type", "string"}, {"value", v}};
  }
  if (!type.empty()) throw CommandError("pref set: type must be int, float or string, not \"" + type + "\"");
  // a quoted word arrives without its quotes: ints and floats are told by their form
  int32_t iv;
  // With no type named, the integer form is tried first: 12 is an int, while 12.5 stops at the
  // point and 3000000000 overflows, so both go on to the float test.
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), iv);
  if (ec == std::errc() && p == v.data() + v.size()) {
    requireSaved(store.setInt(key, iv), "pref set", key);
    return json{{"key", key}, {"type", "int"}, {"value", iv}};
  }
  float fv;
  auto [q, ec2] = engine::fromChars(v.data(), v.data() + v.size(), fv);
  // The point is required, so 12.5 becomes a float, but 1e5 and an integer too large for int32
  // stay strings instead of silently losing digits.
  if (ec2 == std::errc() && q == v.data() + v.size() && v.find('.') != std::string::npos) {
    requireSaved(store.setFloat(key, fv), "pref set", key);
    return json{{"key", key}, {"type", "float"}, {"value", fv}};
  }
  // Goes one level deep, as the named type is handled above.
  return prefSet(store, key, v, "string");
}
}  // namespace

void Console::addPrefCommand() {
  addCommand("pref", "pref get|set|has|delete|list KEY [VALUE [int|float|string]]", [this](const Args& a) {
    need(a, 1, "pref get|set|has|delete|list KEY [VALUE]");
    const std::string& op = a[0];
    // Comes before the second count check because list takes no key.
    if (op == "list") return prefList(m_prefs);
    need(a, 2, "pref get|set|has|delete KEY [VALUE]");
    const std::string& key = a[1];
    if (op == "has") return json(m_prefs.hasKey(key));
    if (op == "delete") {
      requireSaved(m_prefs.deleteKey(key), "pref delete", key);
      return json("deleted");
    }
    if (op == "get") return prefGet(m_prefs, key);
    if (op == "set") {
      need(a, 3, "pref set KEY VALUE [int|float|string]");
      return prefSet(m_prefs, key, a[2], a.size() >= 4 ? a[3] : std::string());
    }
    // Reached only when a key was given too; an unknown operation alone gets the usage message
    // from the second check.
    throw CommandError("pref: unknown operation \"" + op + "\" (get, set, has, delete, list)");
  });
}

}  // namespace engine::headless
