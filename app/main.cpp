// The `ludo` executable: a window by default, or a console on standard
// input and output with --headless.
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "app/ConsoleLoop.h"
#include "app/GameCommands.h"
#include "app/OnlineCommands.h"
#include "app/ServerList.h"
#include "engine/backends/headless/Console.h"
#include "engine/core/World.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/PlayerPrefs.h"
#include "game/online/OnlineSession.h"
#include "game/scenes/Scenes.h"

#ifdef LUDO_HAVE_SDL
#include "engine/audio/OpenAlBackend.h"
#include "engine/backends/sdl/SdlApp.h"
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "app/WebConsole.h"
#include "engine/backends/browser/SoftKeyboard.h"
#include "engine/backends/browser/WebPlatform.h"
#include "engine/prefs/WriteThroughPrefStore.h"
#endif

namespace fs = std::filesystem;

namespace {
// "2026-12-23T09:30:00" in local time; nothing when it does not parse.
std::optional<std::chrono::system_clock::time_point> parseLocalTime(const std::string& text) {
  std::tm tm{};
  std::istringstream in(text);
  in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
  if (in.fail()) return std::nullopt;
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == -1) return std::nullopt;
  return std::chrono::system_clock::from_time_t(t);
}

// The store's notices to the player (saving is off, progress reset, a write refused) shown as
// toasts while the platform lives; the world outlives it and may still write as it closes.
class NoticesAsToasts {
 public:
  explicit NoticesAsToasts(engine::platform::PlatformServices& platform) {
    game::PlayerPrefs::setNoticeHandler([&platform](const std::string& text) { platform.toast(text); });
  }
  ~NoticesAsToasts() { game::PlayerPrefs::setNoticeHandler({}); }
  NoticesAsToasts(const NoticesAsToasts&) = delete;
  NoticesAsToasts& operator=(const NoticesAsToasts&) = delete;
};
}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Ludo: offline and online Ludo, Snake and Ladder"};
  bool headless = false;
  std::string profile;
  uint64_t seed = 0;
  bool seedGiven = false;
  double fps = 60;
  std::string assets = LUDO_ASSETS_DIR;
  std::string screenshot;
  int screenshotFrames = 30;
  int width = 540, height = 960;
  std::vector<int> position;
  std::string fixedNow;
  std::string beforeScript;
  std::string server;
  std::string chatPort;
  double graceSeconds = 20;
  cli.add_flag("--headless", headless, "run without a window: a console on standard input and output");
  cli.add_option("--profile", profile,
                 "folder for the player's stored data (default: the user's data folder)");
  auto* seedOpt = cli.add_option("--seed", seed, "seed of the random source, for repeatable runs");
  cli.add_option("--fps", fps, "frames per second (headless: the size of a time step)")
      ->check(CLI::Range(1.0, 1000.0));
  cli.add_option("--assets", assets, "folder of the game's pictures and sounds");
  cli.add_option("--screenshot", screenshot, "write a PNG of the window after --frames frames, then quit");
  cli.add_option("--frames", screenshotFrames, "frames before the screenshot")->check(CLI::Range(1, 100000));
  cli.add_option("--now", fixedNow,
                 "the local date and time at start, YYYY-MM-DDTHH:MM:SS; the clock then follows game time "
                 "(repeatable runs)");
  cli.add_option("--before", beforeScript,
                 "console commands run before the window opens (set a match up, then look at it)")
      ->check(CLI::ExistingFile);
  cli.add_option("--server", server,
                 "the rooms service for online play, HOST or HOST:PORT, or several nodes of one realm "
                 "A,B,C tried in turn when one does not answer; the chat service is on the reached "
                 "node's PORT + 1 (default 127.0.0.1:7440; environment LUDO_SERVER)");
  cli.add_option("--chat-port", chatPort,
                 "the chat service's port, when not PORT + 1 (environment LUDO_CHAT_PORT)");
  cli.add_option("--online-grace", graceSeconds,
                 "seconds an online opponent who left may take to come back before the match is won")
      ->check(CLI::Range(0.0, 600.0));
  cli.add_option("--width", width, "window width")->check(CLI::Range(200, 8000));
  cli.add_option("--height", height, "window height")->check(CLI::Range(200, 8000));
  cli.add_option("--position", position, "the window's top left corner on the desktop, X Y (centred without)")
      ->expected(2)
      ->check(CLI::Range(-16000, 16000));
  CLI11_PARSE(cli, argc, argv);
  seedGiven = seedOpt->count() > 0;
  std::string serverError;
  auto servers = app::resolveServerList(server, chatPort, std::getenv(game::online::kServerVariable),
                                        std::getenv(game::online::kChatPortVariable), serverError);
  if (!servers) {
    std::cerr << "ludo: " << serverError << "\n";
    return 2;
  }

  // Logs go to standard error: in headless mode standard output is the console's.
  auto logger = spdlog::stderr_color_mt("ludo");
  spdlog::set_default_logger(logger);

  // The store and the platform each create the folder and say so when they cannot.
  fs::path dataFolder = profile.empty() ? engine::prefs::defaultDataFolder() : fs::path(profile);
  auto sqliteStore = engine::prefs::SqlitePrefStore::open(dataFolder / "prefs.sqlite");  // logs what it met
#ifdef __EMSCRIPTEN__
  // in a page the files live in memory until copied to IndexedDB: after every change
  auto webStore =
      std::make_unique<engine::prefs::WriteThroughPrefStore>(*sqliteStore, engine::browser::persistFiles);
  engine::prefs::PrefStore* store = webStore.get();
#else
  engine::prefs::PrefStore* store = sqliteStore.get();
#endif
  game::PlayerPrefs::install(store, {!sqliteStore->isPersistent(), sqliteStore->wasReset()});

#ifdef LUDO_HAVE_SDL
  // declared before the world: the world's sound sources must go first
  std::unique_ptr<engine::audio::OpenAlBackend> audio;
#endif
  // declared before the world, which holds the object that services it
  game::online::OnlineSession::Settings onlineSettings{servers->front(), graceSeconds};
  onlineSettings.moreServers.assign(servers->begin() + 1, servers->end());
  game::online::OnlineSession online(std::move(onlineSettings));
  engine::World world;
  world.setLogger([](const std::string& line) { spdlog::debug("{}", line); });
  // every install draws its own numbers (room codes, guest names, dice); --seed repeats a run
  world.random().setSeed(seedGiven ? seed : engine::Random::systemSeed());
  if (!fixedNow.empty()) {
    auto start = parseLocalTime(fixedNow);
    if (!start) {
      std::cerr << "ludo: --now must look like 2026-12-23T09:30:00, not \"" << fixedNow << "\"\n";
      return 2;
    }
    world.setWallClock([&world, t0 = *start] {
      return t0 + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                      std::chrono::duration<double>(world.clock().unscaledTime));
    });
  }
  world.setScreenSize({float(width), float(height)});
  game::registerScenes(world);
  online.install(world);

  if (headless) {
    engine::platform::HeadlessPlatform platform(dataFolder);
    world.setService<engine::platform::PlatformServices>(&platform);
    NoticesAsToasts notices(platform);
    world.loadScene(game::kMenuScene);
    world.processPendingSceneLoad();
    engine::headless::Console console(world, *store, fps);
    app::addGameCommands(console);
    app::addOnlineCommands(console, online);
    // a program that has just started has the focus; nothing else would say so here
    platform.notifyFocus(true);
    world.notifyFocus(true);
    // between lines the connections keep answering, so a waiting script is not taken for gone
    int code = app::runConsoleOnline(console, STDIN_FILENO, std::cout, [&online] { online.keepAlive(); });
    if (!world.quitRequested()) world.notifyQuit();  // a quit button has told everyone already
    return code;
  }

#ifdef __EMSCRIPTEN__
  engine::browser::WebPlatform platform(dataFolder);
#elif defined(LUDO_HAVE_SDL)
  engine::platform::DesktopPlatform platform(dataFolder, {}, engine::sdl::clipboardSetter());
  platform.setVibrator(engine::sdl::hapticVibrator());
#endif
#ifdef LUDO_HAVE_SDL
  world.setService<engine::platform::PlatformServices>(&platform);
  NoticesAsToasts notices(platform);
  audio = std::make_unique<engine::audio::OpenAlBackend>(fs::path(assets));
  world.setAudioBackend(audio.get());
  world.loadScene(game::kMenuScene);
  world.processPendingSceneLoad();
  if (!beforeScript.empty()) {
    // the answers go to the log: standard output is not a console here
    std::ifstream script(beforeScript);
    std::ostringstream answers;
    engine::headless::Console console(world, *store, fps);
    app::addGameCommands(console);
    app::addOnlineCommands(console, online);
    console.run(script, answers);
    spdlog::info("--before answered:\n{}", answers.str());
    if (world.quitRequested()) return 0;
  }
  engine::sdl::WindowOptions options;
  options.width = width;
  options.height = height;
  if (position.size() == 2) options.position = std::pair{position[0], position[1]};
  options.fps = static_cast<int>(fps);
  options.assetsDir = assets;
  if (!screenshot.empty()) {
    options.screenshot = fs::path(screenshot);
    options.screenshotAfterFrames = screenshotFrames;
  }
#ifdef __EMSCRIPTEN__
  // the page's commands step the same world the browser's frames do
  engine::headless::Console pageConsole(world, *store, fps);
  app::addGameCommands(pageConsole);
  app::addOnlineCommands(pageConsole, online);
  app::setWebConsole(&pageConsole);
  platform.notifyFocus(true);
  world.notifyFocus(true);
  app::announceWebConsole();
  // a phone's keyboard opens for the page's hidden input over the field being edited
  engine::browser::SoftKeyboard keyboard(world);
  options.afterFrame = [&keyboard](uint64_t frame) {
    keyboard.afterFrame();
    if (frame == 1) EM_ASM({ Module.ludoFirstFrame(); });
    EM_ASM({
      if (Module.ludoFrameStepped) Module.ludoFrameStepped();
    });  // for measurements
  };
#endif
  return engine::sdl::runWindow(world, platform, options);  // it tells the game about the quit
#else
  std::cerr << "ludo: this build has no window backend; run with --headless\n";
  return 2;
#endif
}
