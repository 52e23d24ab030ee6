// Runs the real `ludo --headless` with a script on its standard input and
// reads one JSON answer per line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// One Session owns one temporary folder. Every run() in it shares the profile inside, so values
// stored by one run can be read by the next, while script.txt and stderr.txt are overwritten each
// time.
struct Session {
  fs::path dir;
  Session() {
    dir = fs::temp_directory_path() / ("ludo-console-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  ~Session() {
    // The error_code overload keeps a failed clean-up from throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The script goes through a file and the shell's redirection, and the answers come back in the
  // order printed. Each complete line on standard output must be JSON, since json::parse throws on
  // anything else and so fails the test.
  std::vector<json> run(const std::string& script, const std::string& flags = "") {
    fs::path in = dir / "script.txt";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the shell opens it.
    std::ofstream(in) << script;
    // Paths are quoted to stay one word each; flags are left bare so that "--fps 0" splits into
    // two arguments.
    std::string cmd = std::string(LUDO_EXE) + " --headless --profile '" + (dir / "profile").string() + "' " +
                      flags + " < '" + in.string() + "' 2>'" + (dir / "stderr.txt").string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    std::vector<json> answers;
    if (!p) return answers;
    std::string line;
    char buf[65536];
    while (fgets(buf, sizeof buf, p)) {
      line += buf;
      // fgets hands over a line longer than the buffer in pieces, so parsing waits until the
      // newline has arrived.
      if (!line.empty() && line.back() == '\n') {
        answers.push_back(json::parse(line));
        line.clear();
      }
    }
    // pclose waits for the game to end, so stderr.txt is complete before it is searched. The value
    // is the raw wait status, where 0 means a normal exit with code 0.
    m_status = pclose(p);
    failOnEngineErrors();
    return answers;
  }
  // The game prints the faults it survives as "ERROR: ..." lines (engine/core/Log.h);
  // a session that met one fails, as an in-process test would.
  void failOnEngineErrors() const {
    std::ifstream err(dir / "stderr.txt");
    for (std::string line; std::getline(err, line);)
      if (line.rfind("ERROR: ", 0) == 0) ADD_FAILURE() << "the game reported " << line;
  }
  int status() const { return m_status; }
  // What the last run logged.
  std::string log() const {
    std::ifstream in(dir / "stderr.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Stays -1 until a run has finished, so a check for 0 cannot pass before then.
  int m_status = -1;
};

}  // namespace

TEST(Console, ScriptedSessionAnswersEveryLineAndGoesOnAfterErrors) {
  Session s;
  auto a = s.run(
      "time\n"
      "# a comment line is skipped\n"
      "nonsense here\n"
      "pref set coin 250\n"
      "pref get coin\n"
      "pref set ratio 0.5\n"
      "pref set code 12 string\n"
      "pref get code\n"
      "pref has nothing\n"
      "pref get nothing\n"
      "game set seatCount 4\n"
      "game get seatCount\n"
      "game set seatCount four\n"
      "game get nosuchfield\n"
      "wait 1\n"
      "frames 3\n"
      "load 42\n"
      "snapshot No/Such/Thing\n"
      "tap \"unclosed\n"
      "quit\n"
      "time\n");  // never reached
  // The script has 21 lines; the comment gets no answer and the "time" after "quit" is never read,
  // which leaves 19. Indices below therefore run one behind the script from "nonsense here" on.
  ASSERT_EQ(a.size(), 19u);
  for (auto& j : a) ASSERT_TRUE(j.contains("ok")) << j;
  EXPECT_TRUE(a[0]["ok"]);
  EXPECT_EQ(a[0]["result"]["scene"], 0);
  EXPECT_FALSE(a[1]["ok"]);
  EXPECT_EQ(a[3]["result"]["value"], 250);
  // The type follows from the text unless it is given: 0.5 becomes a float, while 12 with "string"
  // stays text.
  EXPECT_EQ(a[4]["result"]["type"], "float");
  EXPECT_EQ(a[5]["result"]["type"], "string");
  EXPECT_EQ(a[6]["result"]["value"], "12");
  EXPECT_EQ(a[7]["result"], false);
  EXPECT_EQ(a[8]["result"]["present"], false);
  EXPECT_EQ(a[8]["result"]["int"], 0);
  EXPECT_EQ(a[10]["result"], 4);
  EXPECT_FALSE(a[11]["ok"]);
  EXPECT_NE(a[11]["error"].get<std::string>().find("four"), std::string::npos);
  EXPECT_FALSE(a[12]["ok"]);
  // "wait" takes seconds and "frames" takes frames: one second at 60 frames each gives 60, and
  // three more make 63.
  EXPECT_EQ(a[13]["result"]["frame"], 60);
  EXPECT_EQ(a[14]["result"]["frame"], 63);
  EXPECT_FALSE(a[15]["ok"]);
  EXPECT_FALSE(a[16]["ok"]);
  EXPECT_FALSE(a[17]["ok"]);  // unclosed quote
  EXPECT_EQ(a[18]["result"], "bye");
  EXPECT_EQ(s.status(), 0);
}

TEST(Console, StoredValuesOutliveTheProcessAndScenesLoad) {
  // Both runs must use this one Session, because the second reads the coin value that the first
  // left in the profile.
  Session s;
  auto first = s.run("pref set coin 1000\nload 1\nquit\n");
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[1]["result"]["scene"], 1);
  auto second = s.run("pref get coin\nsnapshot\n");
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0]["result"]["value"], 1000);
  EXPECT_EQ(second[1]["result"]["scene"], 0);  // a new run opens on the menu
  EXPECT_TRUE(second[1]["result"]["roots"].is_array());
}

size_t occurrences(const std::string& text, std::string_view what) {
  size_t count = 0;
  // The search resumes one character after each hit, so overlapping matches count too.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(Console, AWriteThatIsNotSavedAnswersNotOk) {
  Session s;
  // With a plain file in its place the profile folder cannot be created, so the write has nowhere
  // to go.
  std::ofstream(s.dir / "profile") << "a file where the profile folder should be";
  auto a = s.run("pref set coin 2000\npref get coin\nquit\n");
  ASSERT_EQ(a.size(), 3u);
  EXPECT_FALSE(a[0]["ok"]);
  EXPECT_NE(a[0]["error"].get<std::string>().find("not saved"), std::string::npos) << a[0];
  EXPECT_EQ(a[1]["result"]["value"], 2000);  // kept for the rest of this run
  EXPECT_EQ(occurrences(s.log(), "kept in memory"), 1u) << s.log();
}

TEST(Console, ADamagedStoreIsReportedOnceInTheLog) {
  Session s;
  fs::create_directories(s.dir / "profile");
  // These bytes lack the header every SQLite file starts with, so the store cannot be read as a
  // database. The set must still answer ok.
  std::ofstream(s.dir / "profile" / "prefs.sqlite") << std::string(4096, '\x1b');
  auto a = s.run("pref set coin 5\nquit\n");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_TRUE(a[0]["ok"]);
  EXPECT_EQ(occurrences(s.log(), "was damaged"), 1u) << s.log();
}

// A fresh profile's first start: past the language and log-in screens as a guest (5 answers).
constexpr const char* kFirstStartAsGuest =
    "wait 1\n"
    "tap \"Canvas/Language Panel/Panel/StartButtons/Skip\"\n"
    "wait 1\n"
    "tap \"Canvas/LogIn Panel/PlayAsGuest\"\n"
    "wait 3\n";

TEST(Console, ATapThatLoadsAnotherSceneIsAnswered) {
  // from the menu's first screen through the log-in to a computer match
  Session s;
  auto a = s.run(std::string(kFirstStartAsGuest) +
                 "tap \"Canvas/MainMenu/Profile Panel/Panel/Done\"\n"
                 "wait 1\n"
                 "tap \"Canvas/MainMenu/Modes/ComputerMode\"\n"
                 "wait 1\n"
                 "tap \"Canvas/MainMenu/Computer  Panel/Panel/Strength/Hard\"\n"
                 "wait 1\n"
                 "tap \"Canvas/MainMenu/Computer  Panel/Panel/Content/Seats/2\"\n"
                 "tap \"Canvas/MainMenu/Computer  Panel/Panel/Content/Play\"\n"
                 "wait 1\n"
                 "time\n");
  ASSERT_EQ(a.size(), 15u);
  for (auto& j : a) EXPECT_TRUE(j["ok"]) << j;
  EXPECT_EQ(a[14]["result"]["scene"], 1);
}

TEST(Console, SeedMakesRunsRepeatable) {
  // each run on a fresh profile: stored values (play time, say) differ otherwise
  auto snapshotAfter = [](const char* seed) {
    Session s;
    // --now pins the clock, so the seed and the time are the same in both runs. back() is the
    // snapshot's answer, compared as text.
    return s.run("load 0\nwait 2\nsnapshot\n", std::string("--now 2026-12-23T09:30:00 --seed ") + seed)
        .back()["result"]
        .dump();
  };
  EXPECT_EQ(snapshotAfter("5"), snapshotAfter("5"));
}

// Without --seed each install draws its own numbers: two players pressing CREATE ROOM must not
// collide, nor two guests share a name; with the same --seed fresh profiles draw alike.
TEST(Console, FreshProfilesDrawTheirOwnCodeAndGuestNameUnlessSeeded) {
  // the room code offered and the guest name of a fresh profile's first start
  auto firstStart = [](const std::string& flags) {
    Session s;
    auto a = s.run(std::string(kFirstStartAsGuest) +
                       "game get offeredRoomCode\n"
                       "pref get userID\n",
                   flags);
    EXPECT_EQ(a.size(), 7u) << s.log();
    if (a.size() != 7u) return std::pair<int, std::string>{};
    return std::pair{a[5]["result"].get<int>(), a[6]["result"]["value"].get<std::string>()};
  };
  for (const char* flags : {"", "--seed 5"}) {
    std::set<int> codes;
    std::set<std::string> names;
    // three starts: two of 8,888 codes alike by chance is rare already, three alike never happens
    for (int run = 0; run < 3; ++run) {
      auto [code, name] = firstStart(flags);
      codes.insert(code);
      names.insert(name);
    }
    bool seeded = *flags != 0;
    EXPECT_EQ(codes.size() == 1, seeded) << "flags \"" << flags << "\", code " << *codes.begin();
    EXPECT_EQ(names.size() == 1, seeded) << "flags \"" << flags << "\", name " << *names.begin();
  }
}

TEST(Console, BadFlagsAreRefusedWithAMessage) {
  Session s;
  for (const char* flags : {"--fps 0", "--now yesterday", "--seed -x"}) {
    // The script is empty, so the exit status alone tells a refusal. run() also fails on "ERROR: "
    // lines, so the refusal must not be printed in that form.
    s.run("", flags);
    EXPECT_NE(s.status(), 0) << flags;
  }
}

// A challenge match's emoji: the bubble at the button, and the pretended opponent's answer within
// 1 to 4 s (this seed draws 4 s, so the answer is still showing at 4.2 s); a local game has no emoji
// button at all.
TEST(Console, ChallengeEmojiGetAPretendedAnswerAndLocalGamesHaveNone) {
  Session s;
  auto a = s.run(
      "game set mode challange\n"
      "game set seatCount 2\n"
      "game set mainColour Blue\n"
      "load 1\n"
      "frames 3\n"
      "tap Canvas/EmojiButton\n"
      "tap Canvas/Emoji/happy\n"
      "snapshot Canvas/OpponentEmoji\n"
      "wait 4.2\n"
      "snapshot Canvas/OpponentEmoji\n"
      "game set mode Local\n"
      "load 1\n"
      "frames 3\n"
      "find EmojiButton\n"
      "find happy\n",
      "--seed 24301");
  ASSERT_EQ(a.size(), 15u);
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(a[i]["ok"].get<bool>()) << a[i].dump();
  EXPECT_FALSE(a[7]["result"].contains("children")) << "no answer at once";
  ASSERT_TRUE(a[9]["result"].contains("children"));
  EXPECT_EQ(a[9]["result"]["children"].size(), 1u) << "one answer";
  EXPECT_FALSE(a[13]["ok"].get<bool>()) << a[13].dump();
  EXPECT_FALSE(a[14]["ok"].get<bool>()) << a[14].dump();
}
