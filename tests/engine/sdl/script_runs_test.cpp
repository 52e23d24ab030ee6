// Text splits into runs of one script, so each is shaped with its own font.
#include <gtest/gtest.h>

#include "engine/backends/sdl/ScriptRuns.h"

using engine::sdl::Script;
using engine::sdl::ScriptRun;
using engine::sdl::splitByScript;

TEST(ScriptRuns, SplitsWhereTheScriptChangesAndKeepsNeutralsWithTheirNeighbours) {
  struct Case {
    const char* text;
    std::vector<ScriptRun> runs;
  };
  const Case cases[] = {
      {"", {}},
      {"Play", {{Script::Latin, "Play"}}},
      {"खेलें", {{Script::Devanagari, "खेलें"}}},
      {"Play खेलें!", {{Script::Latin, "Play "}, {Script::Devanagari, "खेलें!"}}},
      {"सिक्के: 250 coins", {{Script::Devanagari, "सिक्के: 250 "}, {Script::Latin, "coins"}}},
      {"12 खेलें", {{Script::Devanagari, "12 खेलें"}}},  // leading digits join the first lettered run
      {"250", {{Script::Latin, "250"}}},
      {"क्\xe2\x80\x8dष",
       {{Script::Devanagari, "क्\xe2\x80\x8dष"}}},  // a zero-width joiner stays inside the word
  };
  for (auto& c : cases) EXPECT_EQ(splitByScript(c.text), c.runs) << c.text;
}

TEST(ScriptRuns, BrokenUtf8BecomesReplacementCharacters) {
  auto runs =
      splitByScript(std::string("A\xff"
                                "B\xe0\xa4",
                                5));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text,
            "A\xEF\xBF\xBD"
            "B\xEF\xBF\xBD");
}
