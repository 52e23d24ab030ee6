// A whole online match between two real games through the real server that
// referees it, played by taps on the dice and tokens (rolls fixed through the
// match's own fixed-roll control, which this test's server honours): the
// turned boards and both user ids, a capture shown on the other board, a chat
// message and an emoji crossing, the result panel on both and the coins on
// both profiles.
#include <cstdlib>
#include <thread>

#include "ludo/rules/Board.hpp"
#include "tests/e2e/GameProcess.hpp"

namespace ludo::e2e {
namespace {

// The games run game time faster than real time here, and so do the messages of a turn: the
// server this fixture starts allows more of them than a real pair of players ever sends.
const bool kFastServer = [] {
  return setenv("LUDO_SERVER_RATE", "5000", 1) == 0 && setenv("LUDO_SERVER_BURST", "10000", 1) == 0;
}();

using ::ludo::rules::TokenState;

bool walk(int seat, TokenState from, int steps, TokenState& to) {
  ::ludo::rules::Walk w;
  if (!::ludo::rules::walkFrom(seat, from, steps, w)) return false;
  to = w.end;
  return true;
}

const std::string kCreated = std::string(kOnlinePanel) + "/CreatedSuccessPanel";
constexpr std::array<int, 8> kSafe = {1, 9, 14, 22, 27, 35, 40, 48};

TokenState placeOf(const json& token) {
  return TokenState{token["square"].get<int>(), token["toCentre"].get<int>(), token["out"].get<bool>()};
}

int toCentre(int seat, TokenState p) {
  int n = 0;
  while (!p.atCentre() && walk(seat, p, 1, p)) ++n;
  return n;
}

// Blue brings its tokens home one after another and lands on Green's token once it can; Green rolls ones.
struct Plan {
  int face = 1;
  int token = -1;  // the token to tap when the roll offers a choice
};
Plan planFor(int seat, const json& st) {
  Plan plan;
  if (seat != 1) return plan;
  const json& own = st["own"];
  for (int i = 0; i < 4 && plan.token < 0; ++i)
    if (own[i]["out"].get<bool>() && !own[i]["home"].get<bool>()) plan.token = i;
  if (plan.token < 0) {
    plan.face = 6;
    for (int i = 0; i < 4 && plan.token < 0; ++i)
      if (!own[i]["out"].get<bool>()) plan.token = i;
    return plan;
  }
  const TokenState mine = placeOf(own[plan.token]);
  plan.face = std::min(5, toCentre(1, mine));
  if (st["captures"].get<int>() > 0) return plan;
  for (const json& theirs : st["other"]) {
    const TokenState g = placeOf(theirs);
    if (!g.outOfYard || std::find(kSafe.begin(), kSafe.end(), g.square) != kSafe.end()) continue;
    for (int f = 1; f <= 5; ++f)
      if (TokenState to; walk(1, mine, f, to) && to.square == g.square) plan.face = f;
  }
  return plan;
}

TEST_F(OnlineGames, AWholeOnlineMatchPlaysByTapsToTheResultOnBoth) {
  auto [blue, green] = meetInRoom();
  blue->ok("tap \"" + kCreated + "/Start\"");
  for (GameProcess* g : {blue, green}) g->ok("room await phase=Match scene=1 match=1");
  for (GameProcess* g : {blue, green}) g->ok("match await started=true 20");
  // the server holds the match: no device makes pieces of its own in the room
  for (GameProcess* g : {blue, green}) EXPECT_EQ(g->status("objects"), 0) << g->name();

  json b = blue->ok("match status");
  json g = green->ok("match status");
  EXPECT_EQ(b["seat"], 1);
  EXPECT_EQ(g["seat"], 3);
  EXPECT_EQ(b["camera"], 90.0) << "Blue at the bottom of Blue's board";
  EXPECT_EQ(g["camera"], 270.0) << "Green at the bottom of Green's board";
  EXPECT_EQ(blue->text("Canvas/Stake"), "WIN +100  /  LOSE -100") << "the stake is on the board";
  EXPECT_EQ(b["ownUserId"], "ann");
  EXPECT_EQ(b["otherUserId"], "bob");
  EXPECT_EQ(g["ownUserId"], "bob");
  EXPECT_EQ(g["otherUserId"], "ann");

  // a message and an emoji cross over the chat service, by taps
  blue->ok("tap ChatCanvas/ChatButton");
  blue->ok("type ChatCanvas/ChatPanel/Input good luck");
  blue->ok("tap ChatCanvas/ChatPanel/Send");
  blue->ok("tap ChatCanvas/ChatPanel/Emoji/happy");
  blue->ok("tap ChatCanvas/ChatButton");
  green->ok("match await chatReceived=2 lastEmoji=happy 20");
  EXPECT_EQ(green->ok("match status")["chat"], "\n\nann : good luck\n\nann : happy");
  EXPECT_EQ(green->text("ChatCanvas/ChatButton/Counter"), "2");
  blue->ok("match await chatReceived=2 20");
  EXPECT_EQ(blue->ok("match status")["chat"], "\n\nYou : good luck\n\nYou : happy");
  EXPECT_EQ(blue->text("ChatCanvas/ChatButton/Counter"), "") << "the sender's own lines are not counted";
  // one row a line, the emoji as its picture, written in dark ink: white words vanish on the
  // chat panel's cream
  const std::string rows = "ChatCanvas/ChatPanel/Conversation/";
  EXPECT_EQ(green->text(rows + "Line0/Speaker"), "ann :");
  EXPECT_EQ(green->text(rows + "Line0/Words"), "good luck");
  EXPECT_EQ(green->text(rows + "Line1/Words"), "") << "the emoji's name is not written";
  green->ok("tap ChatCanvas/ChatButton");
  EXPECT_TRUE(green->active(rows + "Line1/Picture"));
  std::string picture;
  for (const json& c : green->ok("snapshot " + rows + "Line1/Picture").value("components", json::array()))
    if (c.value("type", "") == "Image") picture = c.value("sprite", "");
  EXPECT_EQ(picture, "emoji/happy");
  green->ok("tap ChatCanvas/ChatButton");
  for (GameProcess* p : {blue, green}) {
    for (const char* part : {"Line0/Speaker", "Line0/Words"}) {
      json ink;
      for (const json& c : p->ok("snapshot " + rows + part).value("components", json::array()))
        if (c.value("type", "") == "Text") ink = c.value("color", json());
      ASSERT_TRUE(ink.is_array()) << p->name() << ": the conversation is in the labels' white";
      for (int i = 0; i < 3; ++i) EXPECT_LT(std::stod(ink[i].get<std::string>()), 0.5) << p->name();
    }
  }

  // the match, by taps on the dice and the tokens
  bool greenSawCapture = false;
  const auto deadline = std::chrono::steady_clock::now() + 100s;
  while (!(b["decided"].get<bool>() && g["decided"].get<bool>())) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "blue: " << b.dump() << "\ngreen: " << g.dump();
    for (GameProcess* p : {blue, green}) {
      p->ok("frames 6");
      json st = p->ok("match status");
      const int seat = st["seat"].get<int>();
      const std::string colour = seat == 1 ? "Blue" : "Green";
      if (st["myTurn"].get<bool>() && st["mayRoll"].get<bool>() && !st["moving"].get<bool>() &&
          !st["decided"].get<bool>()) {
        const Plan plan = planFor(seat, st);
        p->ok("match roll " + std::to_string(plan.face));
        p->ok("tap \"Main Camera/" + colour + "Dice\"");
        p->ok("wait 0.75");  // the server's roll shows, then the candidates light up
        st = p->ok("match status");
      }
      if (st["mayMove"].get<bool>()) {
        // a choice of tokens: the plan's when it may move, else the first candidate
        const Plan plan = planFor(seat, st);
        int tap = -1;
        for (int i = 0; i < 4; ++i)
          if (st["own"][i]["highlighted"].get<bool>() && (tap < 0 || i == plan.token)) tap = i;
        if (tap >= 0) p->ok("tap \"" + colour + "/" + colour + "_1[" + std::to_string(tap) + "]\"");
      }
      (p == blue ? b : g) = p->ok("match status");
    }
    greenSawCapture = greenSawCapture || g["captures"].get<int>() > 0;
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(greenSawCapture) << "Blue's capture shown on Green's board";
  for (const json* st : {&b, &g})
    EXPECT_EQ((*st)["refusals"], 0) << "an honest game asks only what is allowed";
  EXPECT_EQ(b["own"], g["other"]) << "both boards agree on Blue's tokens";
  EXPECT_EQ(b["other"], g["own"]) << "both boards agree on Green's tokens";
  EXPECT_TRUE(b["won"].get<bool>());
  EXPECT_FALSE(g["won"].get<bool>());
  for (GameProcess* p : {blue, green}) {
    EXPECT_TRUE(p->active("OnlineResult")) << p->name();
    EXPECT_EQ(p->text("OnlineResult/Winner"), "ANN WINS") << p->name() << ": the winner by name";
  }
  EXPECT_EQ(blue->text("OnlineResult/Outcome"), "You win!");
  EXPECT_EQ(green->text("OnlineResult/Outcome"), "You lose");
  EXPECT_EQ(blue->text("OnlineResult/Coins"), "+100 coins");
  EXPECT_EQ(green->text("OnlineResult/Coins"), "-100 coins");
  EXPECT_EQ(blue->prefInt("coin"), 1100);
  EXPECT_EQ(green->prefInt("coin"), 900);
  // home from the result panel: nothing more is paid
  for (GameProcess* p : {blue, green}) {
    p->ok("tap OnlineResult/Home");
    p->ok("room await scene=0 phase=Lobby objects=0 20");
  }
  EXPECT_EQ(blue->prefInt("coin"), 1100);
  EXPECT_EQ(green->prefInt("coin"), 900);
}

// Two players who both go by "bob": the chat service stamps them alike, and each still reads the
// other's lines under "bob" and sees the other's emoji, and only its own lines as "You".
TEST_F(OnlineGames, TheSameDisplayNameOnBothSidesKeepsTheOthersChatLinesAndEmoji) {
  auto [blue, green] = meetInRoom({}, "bob", "bob");
  blue->ok("tap \"" + kCreated + "/Start\"");
  for (GameProcess* g : {blue, green}) g->ok("room await phase=Match scene=1 match=1");
  blue->ok("tap ChatCanvas/ChatButton");
  blue->ok("type ChatCanvas/ChatPanel/Input good luck");
  blue->ok("tap ChatCanvas/ChatPanel/Send");
  blue->ok("tap ChatCanvas/ChatPanel/Emoji/happy");
  green->ok("match await chatReceived=2 lastEmoji=happy 20");
  EXPECT_EQ(green->ok("match status")["chat"], "\n\nbob : good luck\n\nbob : happy");
  blue->ok("match await chatReceived=2 20");
  EXPECT_EQ(blue->ok("match status")["chat"], "\n\nYou : good luck\n\nYou : happy");
  EXPECT_EQ(blue->ok("match status")["lastEmoji"], "") << "its own emoji is not the other's";
}

}  // namespace
}  // namespace ludo::e2e
