#include "engine/backends/sdl/SdlApp.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "engine/backends/headless/DrawList.h"
#include "engine/backends/sdl/FrameRenderer.h"
#include "engine/backends/sdl/InputRouter.h"
#include "engine/backends/sdl/SdlHandles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine::sdl {
namespace {

using Clock = std::chrono::steady_clock;
// A longer gap (a debugger stop, a suspended laptop) is not played out as game time.
constexpr double kLongestFrame = 0.25;
// Unchanged for this long, the loop slows to the idle frame rate.
constexpr std::chrono::milliseconds kIdleAfter{500};
// A page whose screen stands still with no animation running sleeps until input, the network
// or a due call wakes it, and at the latest after this long (a behaviour may watch something
// that no timer announces).
constexpr double kStillSleep = 1.0;
// A sleep shorter than this is not worth pausing the browser's frames for.
constexpr double kShortestSleep = 0.03;
#ifdef __EMSCRIPTEN__
// A browser clears the canvas after showing it, so a paint covers it all.
constexpr bool kPaintsKeepTheScreen = false;
#else
constexpr bool kPaintsKeepTheScreen = true;
#endif

bool writeScreenshot(SDL_Renderer* renderer, const std::filesystem::path& file) {
  SurfacePtr pixels = readPixels(renderer);
  if (!pixels) {
    spdlog::error("cannot read the window's pixels for the screenshot: {}", SDL_GetError());
    return false;
  }
  if (IMG_SavePNG(pixels.get(), file.string().c_str()) != 0) {
    spdlog::error("cannot write screenshot {}: {}", file.string(), IMG_GetError());
    return false;
  }
  spdlog::info("screenshot written to {}", file.string());
  return true;
}

class FrameLoop {
 public:
  FrameLoop(World& world, platform::PlatformServices& platform, const WindowOptions& options, Window& window)
      : m_world(world),
        m_options(options),
        m_renderer(window.renderer.get()),
        m_sprites(m_renderer, options.assetsDir),
        m_text(m_renderer, findFonts(options.assetsDir)),
        m_painter(m_renderer, m_sprites, m_text),
        m_input(world, platform, window.window.get()),
        m_desktop(dynamic_cast<platform::DesktopPlatform*>(&platform)),
        m_period(1.0 / std::clamp(options.fps, 1, 1000)) {}

  int run() {
    syncScreenSize();
    m_start = m_last = m_deadline = m_lastChange = Clock::now();
    int code = 0;
    while (true) {
      waitForNextFrame();
      if (m_input.quitRequested()) break;
      bool captureNow = frame();
      if (captureNow) {
        code = m_screenshotOk ? 0 : 1;
        break;
      }
      if (m_world.quitRequested()) break;  // the game's own quit button
      if (m_options.stats) *m_options.stats = m_stats;
      if (m_options.afterFrame) m_options.afterFrame(m_stats.frames);
    }
    if (m_options.stats) *m_options.stats = m_stats;
    return code;
  }

  // The browser's frame: it calls this once per display refresh and must get
  // control back, so nothing here waits. An idle screen is stepped at idleFps
  // by letting refreshes pass. False once the loop is over.
  // After it, sleepSeconds() says how long the page may stop calling.
  bool browserFrame() {
    if (!m_started) {
      syncScreenSize();
      m_start = m_last = m_deadline = m_lastChange = Clock::now();
      m_started = true;
    }
    SDL_Event e;
    bool anyEvent = false;
    while (SDL_PollEvent(&e)) {
      m_input.handle(e);
      anyEvent = true;
    }
    if (m_input.quitRequested()) return false;
    auto now = Clock::now();
    if (anyEvent)
      m_lastChange = now;
    else if (idle(now) && now < m_deadline)
      return true;
    frame();
    if (m_options.stats) *m_options.stats = m_stats;
    if (m_options.afterFrame) m_options.afterFrame(m_stats.frames);
    return !m_world.quitRequested();
  }

  // How long the browser may stop calling browserFrame, in seconds (0: at the next display
  // refresh): an idle screen's next step is due no sooner, and a screen where nothing animates
  // waits for input, the network or a due call (the page wakes it for the first two). The step
  // that ends a sleep counts its whole length as game time.
  double sleepSeconds() {
    auto now = Clock::now();
    if (!idle(now)) return 0;
    double seconds = std::chrono::duration<double>(m_deadline - now).count();
    if (!m_animating) {
      seconds = kStillSleep;
      if (auto due = m_world.secondsToNextDue()) seconds = std::min(seconds, *due);
    }
    if (seconds < kShortestSleep) return 0;
    m_longestGap = std::max(kLongestFrame, seconds + kLongestFrame);
    return seconds;
  }

  // The page saw a touch cancelled (SDL hears of it as a lift, which would tap).
  void cancelTouches() { m_input.releaseEveryFinger(); }

 private:
  // Idle: nothing has shown a change for a while, so frames come slower.
  // A screenshot run counts frames, so it keeps the full rate.
  bool idle(Clock::time_point now) const {
    return m_options.idleFps > 0 && m_options.idleFps < m_options.fps && !m_options.screenshot &&
           now - m_lastChange > kIdleAfter;
  }

  // Sleeps until the next frame is due, handling events as they arrive; an
  // event while idle is answered at once rather than at the slow deadline.
  void waitForNextFrame() {
    SDL_Event e;
    for (;;) {
      auto now = Clock::now();
      if (now >= m_deadline) {
        while (SDL_PollEvent(&e)) m_input.handle(e);
        return;
      }
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - now).count() + 1;
      if (SDL_WaitEventTimeout(&e, static_cast<int>(ms))) {
        bool wasIdle = idle(now);
        m_input.handle(e);
        m_lastChange = Clock::now();
        if (m_input.quitRequested() || wasIdle) {
          while (SDL_PollEvent(&e)) m_input.handle(e);
          m_deadline = m_lastChange;
          return;
        }
      }
    }
  }

  void syncScreenSize() {
    SDL_Point size = outputSize(m_renderer);
    if (size.x > 0 && size.y > 0)
      m_world.setScreenSize({static_cast<float>(size.x), static_cast<float>(size.y)});
  }

  // One world step and, when what shows changed, one paint. True when this
  // was the screenshot's frame.
  bool frame() {
    auto now = Clock::now();
    // the time a hidden page or window stood still is no game time
    if (m_input.takeShownAgain()) m_last = now;
    double dt = std::min(std::chrono::duration<double>(now - m_last).count(), m_longestGap);
    m_last = now;
    m_longestGap = kLongestFrame;
    if (m_input.takeExposed()) {
      syncScreenSize();
      m_mustPaint = true;
    }
    m_world.step(dt);
    ++m_stats.frames;
    // The dirty flag is raised by every running animator even when nothing
    // moves, and not by plain field writes (a label's text, a sprite's
    // colour); comparing what would show is exact on both counts. The flag
    // still tells whether anything is animating, hidden or not.
    m_animating = m_world.consumeDirty();

    std::optional<std::string> toast;
    if (m_desktop) toast = m_desktop->currentToast();
    // what a panel hides does not count: a hint bobbing under it changes nothing on screen
    draw::DrawList list = m_painter.withoutHidden(draw::buildDrawList(m_world, toast),
                                                  std::chrono::duration<double>(now - m_start).count());
    int after = std::max(m_options.screenshotAfterFrames, 1);
    bool capture = m_options.screenshot && m_stats.frames >= static_cast<uint64_t>(after);
    if (m_mustPaint || capture || !m_shown || !(list == *m_shown) || m_painter.needsRedraw()) {
      // after an uncovering the window's old picture is gone: paint it all
      const draw::DrawList* onScreen = m_mustPaint || !m_shown || !kPaintsKeepTheScreen ? nullptr : &*m_shown;
      m_painter.draw(list, std::chrono::duration<double>(now - m_start).count(), onScreen);
      if (capture) m_screenshotOk = writeScreenshot(m_renderer, *m_options.screenshot);
      SDL_RenderPresent(m_renderer);
      m_shown = std::move(list);
      m_mustPaint = false;
      m_lastChange = now;
      ++m_stats.redraws;
      m_stats.screensPainted += m_painter.paintedShare();
    }
    // decided after the paint, so the frame after a change comes at the full rate
    double seconds = idle(now) ? 1.0 / m_options.idleFps : m_period;
    // a delayed call or a routine's wait falling due sooner than the idle frame is stepped on time
    if (auto due = m_world.secondsToNextDue(); due && *due < seconds) seconds = std::max(*due, m_period);
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    m_deadline += period;
    if (m_deadline < now) m_deadline = now + period;  // fell behind: no burst of catch-up frames
    return capture;
  }

  World& m_world;
  const WindowOptions& m_options;
  SDL_Renderer* m_renderer;
  SpriteCache m_sprites;
  TextRenderer m_text;
  FrameRenderer m_painter;
  InputRouter m_input;
  platform::DesktopPlatform* m_desktop;
  double m_period;
  Clock::time_point m_start, m_last, m_deadline, m_lastChange;
  std::optional<draw::DrawList> m_shown;
  bool m_mustPaint = true;
  bool m_animating = true;
  double m_longestGap = kLongestFrame;  // longer after a sleep the loop asked for
  bool m_screenshotOk = false;
  bool m_started = false;
  LoopStats m_stats;
};

}  // namespace

#ifdef __EMSCRIPTEN__
namespace {
// What the browser's frame callback needs; it lives as long as the page.
struct BrowserRun {
  std::unique_ptr<SdlSession> session;
  Window window;
  WindowOptions options;
  std::unique_ptr<FrameLoop> loop;
  World* world;
  platform::PlatformServices* platform;
};

void browserFrame(void* arg) {
  auto* run = static_cast<BrowserRun*>(arg);
  if (run->loop->browserFrame()) {
    // a still screen asks for no frames: the page pauses the loop until input or the time given
    if (double seconds = run->loop->sleepSeconds(); seconds > 0)
      EM_ASM({ Module.ludoSleep($0); }, seconds * 1000);
    return;
  }
  emscripten_cancel_main_loop();
  SDL_StopTextInput();
  run->platform->notifyQuit();
  bool ownQuit = run->world->quitRequested();  // else the page is going away
  if (!ownQuit) run->world->notifyQuit();
  spdlog::info("the game has ended; reload the page to play again");
  if (ownQuit) EM_ASM({ Module.ludoEnded(); });  // the page leaves, as an app closes
}

// Hands the frame loop to the browser and does not return: main's locals
// stay where they are, and the page goes on calling browserFrame.
int runInBrowser(World& world, platform::PlatformServices& platform, const WindowOptions& options,
                 std::unique_ptr<SdlSession> session, Window window) {
  auto* run = new BrowserRun{std::move(session), std::move(window), options, nullptr, &world, &platform};
  run->loop = std::make_unique<FrameLoop>(world, platform, run->options, run->window);
  // the page's listeners call ludo_touches_cancelled and ludo_back_key with it
  EM_ASM({ Module.ludoLoop = $0; }, run);
  emscripten_set_main_loop_arg(browserFrame, run, 0, 1);
  return 0;  // not reached
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void ludo_touches_cancelled(void* run) {
  if (run) static_cast<BrowserRun*>(run)->loop->cancelTouches();
}

// The phone's back gesture, which the page catches in its history.
extern "C" EMSCRIPTEN_KEEPALIVE void ludo_back_key(void* run) {
  if (run) static_cast<BrowserRun*>(run)->world->backKey();
}
#endif

int runWindow(World& world, platform::PlatformServices& platform, const WindowOptions& options) {
#ifdef __EMSCRIPTEN__
  // kept beyond this call: the browser's frames run after it has unwound
  auto sessionHolder = std::make_unique<SdlSession>();
  SdlSession& session = *sessionHolder;
#else
  SdlSession session;
#endif
  if (!session.ok()) {
    spdlog::error("{}", session.error());
    return 1;
  }
  WindowSetup setup;
  setup.width = options.width;
  setup.height = options.height;
  if (options.position) setup.position = SDL_Point{options.position->first, options.position->second};
  setup.softwareRenderer = options.softwareRenderer;
  setup.vsync = options.vsync;
  setup.hidden = options.hiddenWindow;
  Window window = openWindow(setup);
  if (!window) {
    spdlog::error("{}", window.error);
    return 1;
  }
  // nothing follows the pointer between press and release: motion would only wake the loop
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_EventState(SDL_FINGERMOTION, SDL_IGNORE);
  SDL_StartTextInput();
#ifdef __EMSCRIPTEN__
  return runInBrowser(world, platform, options, std::move(sessionHolder), std::move(window));
#endif
  int code = FrameLoop(world, platform, options, window).run();
  SDL_StopTextInput();
  platform.notifyQuit();
  if (!world.quitRequested()) world.notifyQuit();  // a quit button has told the game already
  return code;
}

platform::DesktopPlatform::Clipboard clipboardSetter() {
  return [](const std::string& text) {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
  };
}

}  // namespace engine::sdl
