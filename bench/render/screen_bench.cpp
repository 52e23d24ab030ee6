// What the real game costs while it shows a screen and nobody touches it. Starts its own Xvfb, then runs
// the game binary in a window on each screen (first start on the language panel, the log-in panel with
// its bobbing hint, the main menu, a match waiting for a tap, Snake and Ladder) exactly as a player starts
// it: a fresh profile, the game's own renderer choice and frame loop, the screen reached by console
// commands (--before). After the screen has settled it takes the process's user+system CPU time (all
// threads: software GL too) and the X server's over a fixed window, then the resident memory. The machine
// is shared, so CPU time is what counts; each figure is the median of --runs.
//
//   screen_bench [--game NAME=PATH]... [--seconds 10] [--runs 3] [--settle 4]
//                [--screens first,login,menu,match,snake] [--env NAME=VALUE]...
//
// Several --game entries run side by side, interleaved run by run, so a
// before/after comparison sees the same machine load.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Screen {
  std::string name;
  std::string what;
  std::string before;  // console commands; empty: none
};

// Each reached the way a player gets there, in the game's virtual time.
const std::vector<Screen> kScreens = {
    {"first", "first start: the language panel", ""},
    {"login", "the log-in panel after the language, its gift hint bobbing",
     "tap \"Canvas/Language Panel/Panel/StartButtons/OK\"\nwait 1\n"},
    {"menu", "the main menu (guest, profile panel closed)",
     "tap \"Canvas/Language Panel/Panel/StartButtons/OK\"\nwait 1\n"
     "tap \"Canvas/LogIn Panel/PlayAsGuest\"\nwait 1\nback\nwait 1\n"},
    {"match", "offline match of two, waiting for the first roll",
     "pref set isLogin 1\npref set LanguageSelection 1\ngame set mode Local\ngame set seatCount 2\n"
     "game set mainColour Blue\nload 1\nwait 2\n"},
    {"snake", "Snake and Ladder, waiting for the first roll",
     "pref set isLogin 1\npref set LanguageSelection 1\nload 3\nwait 2\n"},
};

struct Game {
  std::string name;
  std::string path;
};

struct Sample {
  double cpuPercent = 0;     // the game process, share of one core
  double serverPercent = 0;  // the X server over the same window
  double rssMb = 0;
  int threads = 0;
  bool ok = false;
};

struct ProcStat {
  double cpuSeconds = 0;
  int threads = 0;
};

std::optional<ProcStat> readStat(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // the command name may hold spaces: fields are counted after its closing parenthesis
  size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 2));
  std::vector<std::string> f;
  for (std::string s; fields >> s;) f.push_back(s);
  // f[0] is field 3 (state): utime is field 14, stime 15, num_threads 20
  if (f.size() < 18 || f[0] == "Z") return std::nullopt;
  double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  return ProcStat{(std::stod(f[11]) + std::stod(f[12])) / tick, std::stoi(f[17])};
}

double rssMegabytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Waits up to `seconds` for the child to end; true when it did.
bool reap(pid_t pid, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  if (reap(pid, 5)) return;
  kill(pid, SIGKILL);
  reap(pid, 5);
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& log) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
  }
  int devnull = open("/dev/null", O_RDONLY);
  if (devnull >= 0) dup2(devnull, 0);
  for (const std::string& e : env) putenv(strdup(e.c_str()));
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  std::perror(("cannot run " + args[0]).c_str());
  _exit(127);
}

// An X server of our own, on a display it picks.
struct Xserver {
  pid_t pid = -1;
  std::string display;
  bool start(const fs::path& log) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      std::perror("cannot run Xvfb");
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    display = ":" + number;
    return true;
  }
  ~Xserver() {
    if (pid > 0) stop(pid);
  }
};

Sample measure(const Game& game, const Screen& screen, const Xserver& x, double settle, double seconds,
               const std::vector<std::string>& extraEnv) {
  Sample s;
  char tmpl[] = "/tmp/ludo-screen-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return s;
  fs::path dir = tmpl;
  std::vector<std::string> args = {game.path, "--profile", (dir / "profile").string()};
  if (!screen.before.empty()) {
    std::ofstream(dir / "before.txt") << screen.before;
    args.push_back("--before");
    args.push_back((dir / "before.txt").string());
  }
  std::vector<std::string> env = extraEnv;
  env.push_back("DISPLAY=" + x.display);
  pid_t pid = spawn(args, env, dir / "game.log");
  std::this_thread::sleep_for(std::chrono::duration<double>(settle));
  auto g0 = readStat(pid), x0 = readStat(x.pid);
  auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  auto g1 = readStat(pid), x1 = readStat(x.pid);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (g0 && g1 && x0 && x1) {
    s.cpuPercent = 100 * (g1->cpuSeconds - g0->cpuSeconds) / wall;
    s.serverPercent = 100 * (x1->cpuSeconds - x0->cpuSeconds) / wall;
    s.rssMb = rssMegabytes(pid);
    s.threads = g1->threads;
    s.ok = true;
  } else {
    std::cerr << game.name << " on " << screen.name << " ended before the measurement; its log:\n";
    std::ifstream logIn(dir / "game.log");
    std::cerr << logIn.rdbuf() << "\n";
  }
  stop(pid);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return s;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string machine() {
  std::ifstream in("/proc/cpuinfo");
  std::string model;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  std::ifstream load("/proc/loadavg");
  std::string l1;
  load >> l1;
  return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " cores, load " + l1;
}

int usage(const char* why) {
  std::cerr << "screen_bench: " << why
            << "\nusage: screen_bench [--game NAME=PATH]... [--seconds S] [--runs N] [--settle S]\n"
               "                    [--screens first,login,menu,match,snake] [--env NAME=VALUE]...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Game> games;
  std::vector<std::string> env;
  double seconds = 10, settle = 4;
  int runs = 3;
  std::vector<std::string> wanted;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return usage(("a value must follow " + a).c_str());
    std::string v = argv[++i];
    if (a == "--game") {
      size_t eq = v.find('=');
      if (eq == std::string::npos) return usage("--game takes NAME=PATH");
      games.push_back({v.substr(0, eq), v.substr(eq + 1)});
    } else if (a == "--env") {
      if (v.find('=') == std::string::npos) return usage("--env takes NAME=VALUE");
      env.push_back(v);
    } else if (a == "--seconds" || a == "--settle" || a == "--runs") {
      char* end = nullptr;
      double n = std::strtod(v.c_str(), &end);
      if (!end || *end || n <= 0 || n > 3600) return usage((a + " takes a positive number").c_str());
      if (a == "--seconds")
        seconds = n;
      else if (a == "--settle")
        settle = n;
      else
        runs = static_cast<int>(n);
    } else if (a == "--screens") {
      std::stringstream list(v);
      for (std::string s; std::getline(list, s, ',');) wanted.push_back(s);
    } else {
      return usage(("unknown option " + a).c_str());
    }
  }
  if (games.empty()) games.push_back({"game", LUDO_GAME_BINARY});
  for (const Game& g : games)
    if (access(g.path.c_str(), X_OK) != 0) return usage(("cannot run " + g.path).c_str());
  std::vector<Screen> screens;
  for (const Screen& s : kScreens)
    if (wanted.empty() || std::find(wanted.begin(), wanted.end(), s.name) != wanted.end())
      screens.push_back(s);
  if (screens.empty()) return usage("no such screen (first, login, menu, match, snake)");

  signal(SIGPIPE, SIG_IGN);
  Xserver x;
  if (!x.start(fs::temp_directory_path() / "ludo-screen-bench-xvfb.log")) {
    std::cerr << "screen_bench: cannot start Xvfb (is it installed?)\n";
    return 1;
  }
  std::cout << "machine: " << machine() << "\n"
            << "window: " << seconds << " s after " << settle << " s to settle, median of " << runs
            << " runs\n";
  std::map<std::pair<std::string, std::string>, std::vector<Sample>> results;
  for (int r = 0; r < runs; ++r)
    for (const Screen& s : screens)
      for (const Game& g : games) {
        Sample sample = measure(g, s, x, settle, seconds, env);
        std::cerr << "run " << r + 1 << " " << s.name << " " << g.name << ": " << sample.cpuPercent
                  << "% cpu, " << sample.rssMb << " MB\n";
        results[{s.name, g.name}].push_back(sample);
      }
  std::cout << "end load: " << machine().substr(machine().rfind("load ")) << "\n\n";
  std::printf("| screen | game | CPU %% of a core | X server CPU %% | RSS MB | threads |\n");
  std::printf("|---|---|---|---|---|---|\n");
  int failures = 0;
  for (const Screen& s : screens)
    for (const Game& g : games) {
      std::vector<double> cpu, server, rss, threads;
      for (const Sample& m : results[{s.name, g.name}]) {
        if (!m.ok) {
          ++failures;
          continue;
        }
        cpu.push_back(m.cpuPercent);
        server.push_back(m.serverPercent);
        rss.push_back(m.rssMb);
        threads.push_back(m.threads);
      }
      std::printf("| %s | %s | %.1f | %.1f | %.0f | %.0f |\n", s.name.c_str(), g.name.c_str(), median(cpu),
                  median(server), median(rss), median(threads));
    }
  std::cout << "\nscreens:\n";
  for (const Screen& s : screens) std::cout << "  " << s.name << ": " << s.what << "\n";
  return failures ? 1 : 0;
}
