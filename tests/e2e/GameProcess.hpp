#pragma once
// End-to-end helpers: a real `ludo --headless` process driven through its
// console over pipes, and a fixture that starts the real ludo-server on free
// loopback ports and any number of games pointed at it. Every read has a
// deadline, so a game that hangs fails its test instead of stalling the run.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/server/support/ServerProcess.hpp"

namespace ludo::e2e {

using nlohmann::json;
using namespace std::chrono_literals;

inline constexpr const char* kOnlinePanel = "Canvas/MainMenu/Online Game Panel";

class GameProcess {
 public:
  /// Starts `ludo --headless --profile DIR --seed SEED` plus `flags`; DIR is made and later removed,
  /// or, given, the profile of a game that ran before (a game started again).
  GameProcess(const std::string& name, std::uint64_t seed, std::vector<std::string> flags,
              std::filesystem::path profile = {});
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  /// Sends one console line and returns its answer object; {"ok":false,"error":"..."} of our own
  /// when the game answers nothing within `timeout` or has ended.
  json send(const std::string& line, std::chrono::milliseconds timeout = 20s);
  /// The answer's result, failing the test (with the line and the answer) when it is not ok.
  json ok(const std::string& line, std::chrono::milliseconds timeout = 20s);
  /// A stored int of this game's profile.
  int prefInt(const std::string& key);
  /// Whether the object at `path` is active in the scene (false when there is none).
  bool active(const std::string& path);
  /// The text of the label at `path` (empty when there is none).
  std::string text(const std::string& path);
  /// A field of the online session's status (`room status`).
  json status(const std::string& field);
  /// From a fresh start to the main menu, as a returning player with `coins`.
  void openMainMenu(const std::string& userId, int coins);
  /// From a start with the profile as it was to the main menu (nothing stored is changed).
  void reopenMainMenu();
  /// Ends the process at once (SIGKILL), its profile kept for a game started again on it.
  void kill9();

  bool running();
  /// Sends quit and waits for the exit (killing it after `timeout`); the exit status.
  int quit(std::chrono::milliseconds timeout = 5s);
  const std::string& name() const { return m_name; }
  const std::filesystem::path& profile() const { return m_profile; }
  /// What the game wrote on standard error (its log), for failure messages.
  std::string log() const;

 private:
  std::string m_name;
  std::filesystem::path m_profile;
  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  std::string m_buffer;
  int m_status = -1;
  bool m_ownsProfile = true;
};

class OnlineGames : public ::testing::Test {
 protected:
  /// `fixedRolls`: the server honours the games' fixed-roll control (a test setting; a real
  /// server draws every roll itself).
  explicit OnlineGames(bool fixedRolls = true, int matchGraceMs = 1000);
  void SetUp() override { ASSERT_TRUE(server.started()) << "ludo-server did not start"; }
  void TearDown() override;

  /// A game pointed at the test's server, with `coins` in its wallet and a fixed player name.
  GameProcess& game(const std::string& userId, std::uint64_t seed, std::vector<std::string> flags = {},
                    int coins = 1000);
  /// The game `before` (killed) started again on its profile, at the main menu.
  GameProcess& gameAgain(GameProcess& before, std::vector<std::string> flags = {});
  /// The flags that point a game at the test's server (at `ports` instead, a relay in front of it).
  std::vector<std::string> serverFlags() const;
  std::vector<std::string> serverFlags(std::uint16_t roomsPort, std::uint16_t chatPort) const;
  /// Two games in one room by taps: the creator (Blue) opens its room, the other (Green) types
  /// the creator's code; both wait on their panels. Returns {creator, joiner}.
  std::pair<GameProcess*, GameProcess*> meetInRoom(std::vector<std::string> flags = {},
                                                   const std::string& creatorId = "ann",
                                                   const std::string& joinerId = "bob");
  /// The same with games made already (at the main menu).
  void meetInRoom(GameProcess& creator, GameProcess& joiner);
  /// The online panel of a game at the main menu opened by the ONLINE button (connecting first).
  void openOnlinePanel(GameProcess& g);
  /// Games of these user ids in one room by taps: the first creates it for `roomSize` players, the
  /// others type its code in that order; all wait on their panels. The games, creator first.
  std::vector<GameProcess*> gatherInRoom(const std::vector<std::string>& userIds, int roomSize,
                                         std::vector<std::string> flags = {});

  // Headless games run game time faster than real time, and so do a turn's messages: the
  // server allows more of them than a real pair of players ever sends. A player gone from a
  // match has a second (or the fixture's `matchGraceMs`) to come back before the server gives
  // the match away.
  ludo::testing::ServerProcess server;
  std::vector<std::unique_ptr<GameProcess>> games;
};

/// Both games' match status as a whole match played by taps left them.
struct PlayedBoards {
  json blue, green;
  bool greenSawCapture = false;  // Blue's capture shown on Green's board
};

/// Plays the match by taps on both games (Blue brings its tokens home and captures Green's once;
/// Green rolls ones), until both show the result or `rolls` rolls have been asked (0: no limit).
/// A game that cannot roll for a while (its connection away) is waited for.
PlayedBoards playByTaps(GameProcess& blue, GameProcess& green, int rolls = 0,
                        std::chrono::seconds limit = std::chrono::seconds(120));

}  // namespace ludo::e2e
