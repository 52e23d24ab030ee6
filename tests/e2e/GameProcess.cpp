/*
 * Drives headless game processes from tests and arranges several of them around one test server. A
 * constructor forks the game with its stdin and stdout on pipes. Commands then go through send,
 * which writes one line and takes the next line of output as its JSON answer, so a game's calls
 * must be made one at a time. The ok helper adds a test failure to that, and the panel, room and
 * menu steps are built from such commands. The fixture owns the games it starts and hands out
 * references and pointers that last until TearDown.
 */
#include "tests/e2e/GameProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace ludo::e2e {

namespace fs = std::filesystem;

GameProcess::GameProcess(const std::string& name, std::uint64_t seed, std::vector<std::string> flags,
                         fs::path profile)
    : m_name(name), m_profile(std::move(profile)) {
  std::signal(SIGPIPE, SIG_IGN);  // a game that died must fail a test, not end the run
  if (m_profile.empty())
    m_profile =
        fs::temp_directory_path() / ("ludo-e2e-" + name + "-" + std::to_string(std::random_device{}()));
  fs::create_directories(m_profile);
  std::vector<std::string> args = {LUDO_EXE,           "--headless", "--profile",
                                   m_profile.string(), "--seed",     std::to_string(seed)};
  args.insert(args.end(), flags.begin(), flags.end());
  int toGame[2], fromGame[2];
  // O_CLOEXEC closes these descriptors at exec, while the dup2 copies on stdin and stdout survive
  // it. Games started later therefore don't hold this game's pipe ends open. If a pipe cannot be
  // made, m_pid stays -1 and send answers "not started".
  if (pipe2(toGame, O_CLOEXEC) != 0 || pipe2(fromGame, O_CLOEXEC) != 0) return;
  std::string logPath = (m_profile / "game.log").string();
  m_pid = fork();
  if (m_pid == 0) {
    dup2(toGame[0], STDIN_FILENO);
    dup2(fromGame[1], STDOUT_FILENO);
    // O_TRUNC means a game started again on the same profile replaces the log of the one before.
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) dup2(log, STDERR_FILENO);
    // The pointers refer into the strings of args, which must stay unchanged until execv; the null
    // entry ends the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process, which would otherwise run or be flushed twice.
    _exit(127);
  }
  // The parent must drop the child's ends: while it held the write end of fromGame, a read would
  // wait instead of reporting end of file after the game ended.
  close(toGame[0]);
  close(fromGame[1]);
  m_in = toGame[1];
  m_out = fromGame[0];
}

GameProcess::~GameProcess() {
  if (running()) quit(2s);
  if (m_in >= 0) close(m_in);
  if (m_out >= 0) close(m_out);
  std::error_code ec;
  // kept for a look when a test failed, and for the game started again on it
  if (m_ownsProfile && !::testing::Test::HasFailure()) fs::remove_all(m_profile, ec);
}

void GameProcess::kill9() {
  if (running()) {
    // SIGKILL cannot be handled, so the blocking waitpid returns soon; it also fills m_status,
    // after which running() is false.
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &m_status, 0);
  }
  m_ownsProfile = false;  // the next game on it removes it
}

json GameProcess::send(const std::string& line, std::chrono::milliseconds timeout) {
  auto fail = [&](const std::string& why) { return json{{"ok", false}, {"error", m_name + ": " + why}}; };
  if (m_pid <= 0) return fail("not started");
  std::string text = line + "\n";
  if (::write(m_in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    return fail("cannot write: ended?");
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // The buffer is searched before the clock is checked, so an answer that has already arrived is
    // returned even at the deadline. Bytes after the newline stay for the next call: with two
    // lines buffered, the first is returned and the second is kept.
    if (auto nl = m_buffer.find('\n'); nl != std::string::npos) {
      std::string answer = m_buffer.substr(0, nl);
      m_buffer.erase(0, nl + 1);
      json parsed = json::parse(answer, nullptr, false);
      if (parsed.is_discarded()) return fail("answered no JSON: " + answer);
      return parsed;
    }
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // This check also keeps a negative timeout from poll, which would take it as waiting without
    // limit. A poll that times out comes back here to be reported.
    if (left.count() <= 0)
      return fail("no answer to \"" + line + "\" within " + std::to_string(timeout.count()) + " ms");
    pollfd p{m_out, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buf[65536];
    ssize_t n = ::read(m_out, buf, sizeof buf);
    if (n <= 0) return fail("ended while answering \"" + line + "\"");
    m_buffer.append(buf, static_cast<size_t>(n));
  }
}

json GameProcess::ok(const std::string& line, std::chrono::milliseconds timeout) {
  json answer = send(line, timeout);
  // EXPECT_TRUE doesn't stop the test, so callers carry on after a failed command, with a null
  // json when the answer has no result.
  EXPECT_TRUE(answer.value("ok", false)) << m_name << " < " << line << "\n> " << answer.dump();
  return answer.contains("result") ? answer["result"] : json();
}

int GameProcess::prefInt(const std::string& key) {
  json r = ok("pref get " + key);
  return r.contains("value") ? r["value"].get<int>() : r.value("int", 0);
}

// Uses send rather than ok, so a path that isn't found gives false without failing the test;
// callers can therefore poll for a panel or probe for an optional one.
bool GameProcess::active(const std::string& path) {
  json r = send("snapshot \"" + path + "\"");
  if (!r.value("ok", false)) return false;
  const json& o = r["result"];
  return o.contains("activeInHierarchy") ? o["activeInHierarchy"].get<bool>() : o.value("active", false);
}

std::string GameProcess::text(const std::string& path) {
  json r = send("snapshot \"" + path + "\"");
  if (!r.value("ok", false)) return {};
  for (const json& c : r["result"].value("components", json::array()))
    if (c.value("type", "") == "Text") return c.value("text", "");
  return {};
}

json GameProcess::status(const std::string& field) {
  json st = ok("room status");
  return st.contains(field) ? st[field] : json();
}

void GameProcess::openMainMenu(const std::string& userId, int coins) {
  // a returning player: language chosen, bonuses given, a user id stored
  ok("pref set LanguageSelection 1");
  ok("pref set FirstTime 1");
  ok("pref set Is_Update 1");
  ok("pref set userID " + userId + " string");
  ok("pref set coin " + std::to_string(coins));
  ok("load 0");
  ok("frames 2");
  if (active("Canvas/Language Panel")) ok("tap \"Canvas/Language Panel/Panel/StartButtons/OK\"");
  if (active("Canvas/LogIn Panel")) ok("tap \"Canvas/LogIn Panel/PlayAsGuest\"");
  ok("frames 2");
  EXPECT_TRUE(active("Canvas/MainMenu/Modes")) << m_name << " is not at the main menu";
}

void GameProcess::reopenMainMenu() {
  ok("load 0");
  ok("frames 2");
  if (active("Canvas/Language Panel")) ok("tap \"Canvas/Language Panel/Panel/StartButtons/OK\"");
  if (active("Canvas/LogIn Panel")) ok("tap \"Canvas/LogIn Panel/PlayAsGuest\"");
  ok("frames 2");
}

// m_status is -1 until the process has been reaped. A child can be waited for only once, so the
// status is stored here and later calls answer from it.
bool GameProcess::running() {
  if (m_pid <= 0 || m_status != -1) return false;
  int status = 0;
  pid_t r = waitpid(m_pid, &status, WNOHANG);
  if (r == m_pid) {
    m_status = status;
    return false;
  }
  return true;
}

// Returns the raw wait status, not the exit code: on Linux, exit code 1 comes back as 256. It is
// -1 when the game had to be killed or was never started.
int GameProcess::quit(std::chrono::milliseconds timeout) {
  if (running()) {
    std::string text = "quit\n";
    (void)!::write(m_in, text.data(), text.size());
  }
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &m_status, 0);
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
  return m_status;
}

std::string GameProcess::log() const {
  std::ifstream in(m_profile / "game.log");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {
std::vector<std::string> serverArgs(bool fixedRolls, int matchGraceMs) {
  std::vector<std::string> args{
      "--rate", "5000", "--burst", "10000", "--match-grace-ms", std::to_string(matchGraceMs)};
  if (fixedRolls) args.push_back("--match-fixed-rolls");
  return args;
}
}  // namespace

OnlineGames::OnlineGames(bool fixedRolls, int matchGraceMs) : server(serverArgs(fixedRolls, matchGraceMs)) {}

void OnlineGames::TearDown() {
  // Logs are read before games.clear(), while the game objects still exist. Clearing here also
  // ends the games while the server member is still alive.
  if (HasFailure())
    for (auto& g : games)
      ADD_FAILURE() << g->name() << "'s log (kept in " << g->profile() << "):\n" << g->log();
  games.clear();
}

std::vector<std::string> OnlineGames::serverFlags() const {
  return serverFlags(server.roomsPort(), server.chatPort());
}

std::vector<std::string> OnlineGames::serverFlags(std::uint16_t roomsPort, std::uint16_t chatPort) const {
  return {"--server", "127.0.0.1:" + std::to_string(roomsPort), "--chat-port", std::to_string(chatPort)};
}

GameProcess& OnlineGames::game(const std::string& userId, std::uint64_t seed, std::vector<std::string> flags,
                               int coins) {
  std::vector<std::string> all = serverFlags();
  all.insert(all.end(), flags.begin(), flags.end());
  // The vector holds unique_ptrs, so references returned earlier stay valid when it grows.
  games.push_back(std::make_unique<GameProcess>(userId, seed, all));
  GameProcess& g = *games.back();
  g.openMainMenu(userId, coins);
  return g;
}

GameProcess& OnlineGames::gameAgain(GameProcess& before, std::vector<std::string> flags) {
  std::vector<std::string> all = serverFlags();
  all.insert(all.end(), flags.begin(), flags.end());
  // The earlier game should have been ended with kill9, which gives up its claim on the profile;
  // this new object then removes the directory. Only the object's name gets "-again"; the stored
  // user id is left alone.
  games.push_back(std::make_unique<GameProcess>(before.name() + "-again", 77, all, before.profile()));
  GameProcess& g = *games.back();
  g.reopenMainMenu();
  return g;
}

void OnlineGames::openOnlinePanel(GameProcess& g) {
  g.ok("tap Canvas/MainMenu/Modes/OnlineMode");  // "Connecting...", then the panel by itself
  g.ok("room await phase=Lobby");
  // Up to 50 tries of 2 frames, so at most 100 frames pass before the check below fails.
  for (int i = 0; i < 50 && !g.active(kOnlinePanel); ++i) g.ok("frames 2");
  EXPECT_TRUE(g.active(kOnlinePanel)) << g.name();
}

std::pair<GameProcess*, GameProcess*> OnlineGames::meetInRoom(std::vector<std::string> flags,
                                                              const std::string& creatorId,
                                                              const std::string& joinerId) {
  GameProcess& creator = game(creatorId, 11, flags);
  GameProcess& joiner = game(joinerId, 22, flags);
  meetInRoom(creator, joiner);
  return {&creator, &joiner};
}

void OnlineGames::meetInRoom(GameProcess& creator, GameProcess& joiner) {
  openOnlinePanel(creator);
  openOnlinePanel(joiner);
  // The code is read before Create is tapped, and the wait that follows confirms that the room
  // opened under that same code.
  std::string code = creator.text(std::string(kOnlinePanel) + "/Panel/Code");
  EXPECT_EQ(code.size(), 4u) << "the creator's offered code: \"" << code << "\"";
  creator.ok("tap \"" + std::string(kOnlinePanel) + "/Panel/Create\"");
  creator.ok("room await phase=Waiting room=" + code);
  joiner.ok("type \"" + std::string(kOnlinePanel) + "/Panel/room_code\" " + code);
  joiner.ok("tap \"" + std::string(kOnlinePanel) + "/Panel/Join\"");
  // Compares user ids with name(), which holds for games made by game(), where both are the same
  // string.
  joiner.ok("room await phase=Waiting otherUserId=" + creator.name());
  creator.ok("room await players=2 otherUserId=" + joiner.name());
}

std::vector<GameProcess*> OnlineGames::gatherInRoom(const std::vector<std::string>& userIds, int roomSize,
                                                    std::vector<std::string> flags) {
  std::vector<GameProcess*> room;
  for (size_t i = 0; i < userIds.size(); ++i) {
    // Seeds run 11, 22, 33 and so on, so the games differ from one another but repeat between
    // runs.
    room.push_back(&game(userIds[i], 11 * (i + 1), flags));
    openOnlinePanel(*room.back());
  }
  // Needs at least one user id, since the first game creates the room.
  GameProcess& creator = *room.front();
  const std::string panel = std::string(kOnlinePanel) + "/Panel/";
  const std::string code = creator.text(panel + "Code");
  creator.ok("tap \"" + panel + "Size" + std::to_string(roomSize) + "\"");
  creator.ok("tap \"" + panel + "Create\"");
  creator.ok("room await phase=Waiting room=" + code + " roomSize=" + std::to_string(roomSize));
  for (size_t i = 1; i < room.size(); ++i) {
    room[i]->ok("type \"" + panel + "room_code\" " + code);
    room[i]->ok("tap \"" + panel + "Join\"");
    // Waiting for the count before the next player joins fixes the joining order: with three ids,
    // the second game waits for 2 players and the third for 3.
    room[i]->ok("room await phase=Waiting players=" + std::to_string(i + 1));
  }
  creator.ok("room await players=" + std::to_string(room.size()));
  return room;
}

}  // namespace ludo::e2e
