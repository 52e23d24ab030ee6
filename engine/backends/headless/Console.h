#pragma once
// The headless console: one command per input line, one JSON object per
// answer line, {"ok":true,"result":...} or {"ok":false,"error":"..."}.
// An unknown command, a bad path or a bad value answers ok=false and the
// console goes on. See docs/console.md.
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class World;
class GameObject;
namespace prefs {
class PrefStore;
}
}  // namespace engine

namespace engine::headless {

// Thrown by a command to answer ok=false with this message.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Splits a line into words; "double quotes" keep spaces, \" and \\ escape.
std::vector<std::string> splitCommandLine(std::string_view line);

class Console {
 public:
  using Args = std::vector<std::string>;  // the words after the command name
  using Handler = std::function<nlohmann::json(const Args&)>;

  Console(World& world, prefs::PrefStore& prefs, double fps = 60);

  // Adds a command (or replaces one); `usage` shows in help.
  void addCommand(std::string name, std::string usage, Handler handler);
  // Runs one line and returns the answer object.
  nlohmann::json execute(std::string_view line);
  // Reads lines until quit or the end of input; returns the exit code.
  int run(std::istream& in, std::ostream& out);
  bool quitRequested() const { return m_quit; }

  // Helpers shared with the game's own commands.
  GameObject& objectAt(const std::string& path) const;  // CommandError when not found
  nlohmann::json snapshot(const GameObject& obj) const;
  void advance(double seconds);  // in frame steps of 1/fps
  void frames(int n);
  double frameTime() const { return 1.0 / m_fps; }
  World& world() const { return m_world; }

 private:
  struct Command {
    std::string usage;
    Handler handler;
  };
  // the built-in commands, one group each
  void addBuiltins();
  void addSessionCommands();
  void addInputCommands();
  void addTimeCommands();
  void addInspectionCommands();
  void addPrefCommand();
  nlohmann::json tapLike(const Args& args, bool press, bool release);

  World& m_world;
  prefs::PrefStore& m_prefs;
  double m_fps;
  std::map<std::string, Command> m_commands;
  bool m_quit = false;
};

// Parses a number the way the console accepts it: the whole word must be
// the number. CommandError with the word otherwise.
int parseInt(const std::string& word, const char* what);
double parseNumber(const std::string& word, const char* what);

}  // namespace engine::headless
