// Coins must not depend on an orderly exit: the real `ludo --headless` is
// driven over its console and killed with SIGKILL at random moments of the
// guest bonus, the daily spin and a stake match; the store it leaves must
// read as a finished action or as one that never began.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/PrefStore.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kNow = "2026-12-23T10:00:00";  // the spin's day: 23 December 2026

struct Folder {
  fs::path dir;
  Folder() {
    dir = fs::temp_directory_path() / ("ludo-kill-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// One `ludo --headless` with its console on two pipes.
class Game {
 public:
  Game(const fs::path& profile, const std::string& seed) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {LUDO_EXE, "--headless", "--profile", profile.string(),
                                     "--seed", seed,         "--now",     kNow};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    m_in = in[1];
    m_out = out[0];
  }
  ~Game() {
    if (m_pid > 0) kill9();
    if (m_in >= 0) close(m_in);
    if (m_out >= 0) close(m_out);
  }
  bool running() const { return m_pid > 0; }

  // The whole script at once: the game reads it as fast as it can.
  void send(const std::string& script) {
    size_t done = 0;
    while (done < script.size()) {
      ssize_t n = write(m_in, script.data() + done, script.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }
  // The next answer line; null when none came within the time.
  std::optional<json> answer(int timeoutMs = 20000) {
    for (;;) {
      if (size_t nl = m_buffer.find('\n'); nl != std::string::npos) {
        std::string line = m_buffer.substr(0, nl);
        m_buffer.erase(0, nl + 1);
        return json::parse(line, nullptr, false);
      }
      pollfd p{m_out, POLLIN, 0};
      if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
      char buf[4096];
      ssize_t n = read(m_out, buf, sizeof buf);
      if (n <= 0) return std::nullopt;
      m_buffer.append(buf, static_cast<size_t>(n));
    }
  }
  // Reads the next `count` answers; false when one did not come.
  bool answersThrough(size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (!answer()) return false;
    return true;
  }
  void kill9() {
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
  }
  // Lets the script run to its end.
  int finish() {
    close(m_in);
    m_in = -1;
    while (answer()) {}
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t m_pid = -1;
  int m_in = -1, m_out = -1;
  std::string m_buffer;
};

// A whole script without a kill, as the set-up of a profile.
void runToEnd(const fs::path& profile, const std::string& script, const std::string& seed = "3") {
  Game g(profile, seed);
  ASSERT_TRUE(g.running());
  g.send(script + "quit\n");
  ASSERT_EQ(g.finish(), 0);
}

struct Stored {
  bool has(const char* key) const { return store->hasKey(key); }
  int get(const char* key) const { return store->getInt(key); }
  std::unique_ptr<engine::prefs::SqlitePrefStore> store;
};
Stored storedIn(const fs::path& profile) {
  return {engine::prefs::SqlitePrefStore::open(profile / "prefs.sqlite")};
}

void copyProfile(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

std::string repeat(const std::string& line, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += line;
  return s;
}

// Script lines, counted by the answers they get.
const std::string kSkipLanguage = "wait 1\ntap \"Canvas/Language Panel/Panel/StartButtons/Skip\"\nwait 1\n";
const std::string kGuest = "tap \"Canvas/LogIn Panel/PlayAsGuest\"\n";

// The kill lands this long after the answer that starts the action; rounds
// spread it over the action, each with a little jitter of its own.
int killDelayMs(int round, int rounds, int spanMs, std::mt19937& rng) {
  std::uniform_int_distribution<int> jitter(0, spanMs / rounds);
  return round * spanMs / rounds + jitter(rng);
}

}  // namespace

TEST(CoinsAcrossAKill, TheGuestBonusIsStoredWithItsMarkOrNotAtAll) {
  Folder f;
  std::mt19937 rng(std::random_device{}());
  const int rounds = 12;
  int paid = 0;
  for (int round = 0; round < rounds; ++round) {
    fs::path profile = f.dir / ("p" + std::to_string(round));
    Game g(profile, "3");
    ASSERT_TRUE(g.running());
    g.send(kSkipLanguage + kGuest + repeat("wait 0.05\n", 60) + "quit\n");
    ASSERT_TRUE(g.answersThrough(4)) << "round " << round << ": the guest button was not answered";
    std::this_thread::sleep_for(std::chrono::milliseconds(killDelayMs(round, rounds, 40, rng)));
    g.kill9();

    Stored s = storedIn(profile);
    const bool marked = s.get("FirstTime") == 1;
    EXPECT_EQ(s.get("coin"), marked ? 1000 : 0)
        << "round " << round << ": the bonus is taken only with its coins";
    paid += marked;
    // a later start neither pays twice nor loses it
    s.store.reset();
    runToEnd(profile, "wait 2\n" + kGuest + "wait 2\n");
    EXPECT_EQ(storedIn(profile).get("coin"), 1000) << "round " << round;
  }
  EXPECT_GT(paid, 0);
}

TEST(CoinsAcrossAKill, TheDaysSpinIsStoredWithItsPayoutOrNotAtAll) {
  Folder f;
  const fs::path ready = f.dir / "ready";
  // a player past the first start with the bonus taken
  runToEnd(ready, kSkipLanguage + kGuest + "wait 3\n");
  ASSERT_EQ(storedIn(ready).get("coin"), 1000);

  const std::string toWheel = "wait 1\n" + kGuest + "wait 3\ntap \"Canvas/MainMenu/SpinButton\"\nwait 1\n";
  const std::string spin = "tap \"Canvas/Spin Panel/Wheel/SpinButton\"\n" + repeat("wait 0.1\n", 300);
  // the same seed and script stop the wheel on the same sector every time
  const fs::path reference = f.dir / "reference";
  copyProfile(ready, reference);
  runToEnd(reference, toWheel + spin);
  const int paidCoins = storedIn(reference).get("coin");
  ASSERT_EQ(storedIn(reference).get("Year"), 2026);
  ASSERT_GT(paidCoins, 1000) << "pick a seed whose spin pays";

  std::mt19937 rng(std::random_device{}());
  const int rounds = 12;
  int used = 0, unused = 0;
  for (int round = 0; round < rounds; ++round) {
    fs::path profile = f.dir / ("p" + std::to_string(round));
    copyProfile(ready, profile);
    Game g(profile, "3");
    ASSERT_TRUE(g.running());
    g.send(toWheel + spin + "quit\n");
    // half the rounds are killed around the tap on the spin button (from the wait before it
    // on), half while the wheel turns
    const bool aroundTheTap = round % 2 == 0;
    ASSERT_TRUE(g.answersThrough(aroundTheTap ? 4 : 6)) << "round " << round << ": the wheel was not reached";
    std::this_thread::sleep_for(
        std::chrono::milliseconds(killDelayMs(round / 2, rounds / 2, aroundTheTap ? 30 : 250, rng)));
    g.kill9();

    Stored s = storedIn(profile);
    const bool spun = s.get("Year") != 0;
    // once the tap is answered the wheel turns toward a sector already paid: a kill on a bad
    // sector cannot win a second try
    if (!aroundTheTap) EXPECT_TRUE(spun) << "round " << round << ": the turning wheel's day is not stored";
    if (!spun) {
      EXPECT_EQ(s.get("coin"), 1000) << "round " << round << ": no spin, no coins";
    } else {
      EXPECT_EQ(s.get("Year"), 2026);
      EXPECT_EQ(s.get("Month"), 12);
      EXPECT_EQ(s.get("Date"), 23);
      EXPECT_EQ(s.get("coin"), paidCoins) << "round " << round << ": the day's spin is used only when paid";
    }
    used += spun;
    unused += !spun;
    // the next start on the same day: an unused spin can still be taken, a used one never again
    s.store.reset();
    runToEnd(profile, toWheel + spin);
    Stored after = storedIn(profile);
    EXPECT_EQ(after.get("coin"), paidCoins) << "round " << round << (spun ? ": spun twice in a day" : "");
    EXPECT_EQ(after.get("Date"), 23) << "round " << round;
  }
  EXPECT_GT(used, 0) << "no kill came after the spin was stored";
  std::printf("[ spins  ] %d of %d killed spins were used and paid, %d unused\n", used, rounds, unused);
}

TEST(CoinsAcrossAKill, AStakeIsHeldFromTheStartOfTheMatch) {
  Folder f;
  const fs::path ready = f.dir / "ready";
  runToEnd(ready, kSkipLanguage + kGuest + "wait 3\n");
  const std::string match =
      "wait 0.1\ngame set mode challange\ngame set seatCount 2\ngame set mainColour Blue\n"
      "game set stake 300\nload 1\nwait 1\n";
  std::mt19937 rng(std::random_device{}());
  const int rounds = 8;
  for (int round = 0; round < rounds; ++round) {
    fs::path profile = f.dir / ("p" + std::to_string(round));
    copyProfile(ready, profile);
    Game g(profile, "3");
    ASSERT_TRUE(g.running());
    // the player sits the match out, or leaves it by its own buttons
    const bool leaves = round % 2 == 1;
    std::string rest = leaves ? "tap \"Canvas/BackButton\"\ntap \"Canvas/RatePanel/Later\"\n"
                                "tap \"Canvas/BackPanel/Yes\"\n" +
                                    repeat("wait 0.1\n", 30)
                              : repeat("wait 0.1\n", 60);
    g.send(match + rest + "quit\n");
    ASSERT_TRUE(g.answersThrough(7)) << "round " << round << ": the match was not loaded";
    std::this_thread::sleep_for(std::chrono::milliseconds(killDelayMs(round / 2, rounds / 2, 60, rng)));
    g.kill9();
    EXPECT_EQ(storedIn(profile).get("coin"), 700)
        << "round " << round << (leaves ? " (leaving)" : " (sitting)") << ": a started match holds its stake";
    // the next start settles nothing more
    runToEnd(profile, "wait 2\n");
    EXPECT_EQ(storedIn(profile).get("coin"), 700) << "round " << round;
  }
}
