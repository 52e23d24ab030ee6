// The game's pictures: every SVG loads through SDL_image (nanosvg) and draws
// something, keeps to what nanosvg can draw, is listed in ART.md, and the
// boards and tables put things where the match and the Snake-and-Ladder
// scenes expect them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The pictures and tables are read from the source tree, not from a copy made by the build.
const fs::path kAssets = LUDO_SOURCE_ASSETS;

// A file that cannot be opened reads as an empty string; readJson then throws, as empty text is
// not JSON.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

json readJson(const fs::path& p) { return json::parse(readText(p)); }

// sprite name -> file
std::map<std::string, fs::path> sprites() {
  std::map<std::string, fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(kAssets))
    if (e.path().extension() == ".svg") {
      // The name is the path below the assets folder, without extension and with forward slashes
      // on every platform: dice/wood/1.svg becomes "dice/wood/1".
      fs::path rel = fs::relative(e.path(), kAssets);
      out[rel.replace_extension().generic_string()] = e.path();
    }
  return out;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Rasterises an SVG at the asked size and returns null when the file cannot be opened or parsed.
// The result is always in the byte layout that pixel() reads.
Surface loadSized(const fs::path& file, int w, int h) {
  SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!rw) return nullptr;
  Surface s(IMG_LoadSizedSVG_RW(rw, w, h));
  // The SVG loader leaves the stream open, so it is closed here, before the null check, on success
  // and failure alike.
  SDL_RWclose(rw);
  if (!s) return nullptr;
  // RGBA32 means the bytes lie in the order r, g, b, a whatever the machine's endianness. The
  // first surface is freed when s goes out of scope.
  return Surface(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

struct Rgba {
  int r, g, b, a;
};

// Needs an RGBA32 surface, four bytes per pixel, and coordinates inside it; neither is checked.
Rgba pixel(SDL_Surface* s, int x, int y) {
  // Rows are pitch bytes apart, which may be more than four times the width because of padding.
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  const Uint8* p = row + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Which player colour a pixel reads as (boards vary the shade, never the hue).
std::string colourName(Rgba c) {
  // Yellow has to be tried first, since its shades overlap the later tests: (230, 160, 30) is
  // yellow here but would also pass as red, because 230 is more than 160 + 60. A wood tone such as
  // (200, 170, 130) has too much blue for yellow and ends as "none".
  if (c.r > 150 && c.g > 110 && c.b < 0.7 * c.g && c.r - c.b > 70) return "yellow";
  if (c.g > c.r + 25 && c.g > c.b + 10) return "green";
  if (c.r > c.g + 60 && c.r > c.b + 50) return "red";
  if (c.b > c.r + 40 && c.b > c.g) return "blue";
  return "none";
}

}  // namespace

TEST(Art, EverySvgLoadsThroughSdlImageAndDrawsSomething) {
  auto all = sprites();
  // Guards against a walk that finds few files or none, which would let the loop pass without
  // testing much.
  ASSERT_GT(all.size(), 150u);
  for (const auto& [name, file] : all) {
    SCOPED_TRACE(name);
    Surface natural(IMG_Load(file.string().c_str()));
    ASSERT_TRUE(natural) << IMG_GetError();
    EXPECT_GT(natural->w, 0);
    EXPECT_GT(natural->h, 0);
    // a picture that nanosvg parses but cannot draw comes out fully transparent
    Surface small = loadSized(file, 64, 64);
    ASSERT_TRUE(small);
    // Each pixel with alpha above 16 adds one, so faint edges do not count. More than 64 of the
    // 4096 pixels in a full 64 x 64 picture, about 1.6 %, must be visible. The loops use the
    // surface's own size, which need not be square.
    int visible = 0;
    for (int y = 0; y < small->h; ++y)
      for (int x = 0; x < small->w; ++x) visible += pixel(small.get(), x, y).a > 16;
    EXPECT_GT(visible, 64) << "draws (almost) nothing";
  }
}

TEST(Art, KeepsToWhatNanosvgDraws) {
  // nanosvg drops these silently: the picture would lose parts without a word
  const std::vector<std::string> unsupported = {"<text",  "<filter",   "filter=",  "<mask",
                                                "mask=",  "class=",    "<style",   "<use",
                                                "<image", "clip-path", "<pattern", "<symbol"};
  // and it reads a bare fraction in bounding-box gradient units as pixels
  const std::regex bareFraction(
      R"(<(linear|radial)Gradient(?![^>]*userSpaceOnUse)[^>]*\s(x1|y1|x2|y2|cx|cy|r|fx|fy)="[0-9.]+")");
  for (const auto& [name, file] : sprites()) {
    const std::string text = readText(file);
    for (const std::string& bad : unsupported)
      EXPECT_EQ(text.find(bad), std::string::npos) << name << " uses " << bad;
    // x1="0.5" is caught and x1="50%" is not, because the pattern allows only digits and dots
    // between the quotes. The lookahead skips a gradient whose tag names userSpaceOnUse, where
    // plain numbers are right.
    EXPECT_FALSE(std::regex_search(text, bareFraction))
        << name << ": gradient coordinates need % or userSpaceOnUse";
  }
}

TEST(Art, ArtMdListsEverySprite) {
  // The search below includes the backticks, so an entry for `icons/12` cannot stand in for a
  // missing `icons/1`.
  const std::string doc = readText(kAssets / "ART.md");
  for (const auto& [name, file] : sprites())
    EXPECT_NE(doc.find("`" + name + "`"), std::string::npos) << name << " is not in assets/ART.md";
}

TEST(Art, TheSpritesTheGameNamesExist) {
  // The list spells out single names and builds the numbered and coloured families in loops. Every
  // name must match a key from sprites() exactly, so a renamed file shows up here.
  auto all = sprites();
  std::vector<std::string> needed = {"boards/classic",
                                     "boards/wood",
                                     "boards/night",
                                     "dice/back/plain",
                                     "dice/ready",
                                     "ui/notice",
                                     "ui/switch_on",
                                     "ui/switch_off",
                                     "ui/tick",
                                     "ui/coin",
                                     "ui/lock",
                                     "ui/back",
                                     "ui/input",
                                     "spin/wheel",
                                     "spin/pointer",
                                     "spin/button",
                                     "snakeladder/board",
                                     "snakeladder/token1",
                                     "snakeladder/token2",
                                     "effects/spark",
                                     "shop/selected"};
  for (const char* skin : {"classic", "wood"}) {
    // Each dice skin needs six faces and four rolling frames, for example "dice/wood/6" and
    // "dice/wood/roll4".
    for (int f = 1; f <= 6; ++f) needed.push_back(std::string("dice/") + skin + "/" + std::to_string(f));
    for (int f = 1; f <= 4; ++f) needed.push_back(std::string("dice/") + skin + "/roll" + std::to_string(f));
  }
  for (const char* colour : {"blue", "yellow", "green", "red"}) {
    for (const char* skin : {"pin", "pawn", "puck"})
      needed.push_back(std::string("tokens/") + skin + "/" + colour);
    needed.push_back(std::string("highlights/") + colour);
    needed.push_back(std::string("trails/") + colour);
  }
  for (int i = 1; i <= 4; ++i) needed.push_back("badges/" + std::to_string(i));
  for (int i = 1; i <= 12; ++i) needed.push_back("icons/" + std::to_string(i));
  for (int i = 1; i <= 6; ++i) needed.push_back("avatars/" + std::to_string(i));
  for (const char* e : {"happy", "laugh", "angry", "sad", "love", "wow", "thumbs", "cool"})
    needed.push_back(std::string("emoji/") + e);
  for (int i = 1; i <= 3; ++i) needed.push_back("shop/board_" + std::to_string(i));
  for (int i = 1; i <= 2; ++i) needed.push_back("shop/dice_" + std::to_string(i));
  for (int i = 1; i <= 3; ++i) needed.push_back("shop/token_" + std::to_string(i));
  // EXPECT rather than ASSERT, so one run reports all the missing names.
  for (const std::string& n : needed) EXPECT_TRUE(all.count(n)) << "missing sprite " << n;
}

// The walking order and the coloured squares, as the match scene uses them.
TEST(Art, BoardGeometryTableMatchesTheTrack) {
  // The 52 squares in walking order as {column, row} on a 15 x 15 grid, counted from the top left.
  // Index 0 is square 1, so index 13, {1, 6}, is square 14, where green starts.
  const std::vector<std::pair<int, int>> track = {
      {6, 13}, {6, 12}, {6, 11}, {6, 10}, {6, 9},  {5, 8},  {4, 8},  {3, 8},  {2, 8},  {1, 8},  {0, 8},
      {0, 7},  {0, 6},  {1, 6},  {2, 6},  {3, 6},  {4, 6},  {5, 6},  {6, 5},  {6, 4},  {6, 3},  {6, 2},
      {6, 1},  {6, 0},  {7, 0},  {8, 0},  {8, 1},  {8, 2},  {8, 3},  {8, 4},  {8, 5},  {9, 6},  {10, 6},
      {11, 6}, {12, 6}, {13, 6}, {14, 6}, {14, 7}, {14, 8}, {13, 8}, {12, 8}, {11, 8}, {10, 8}, {9, 8},
      {8, 9},  {8, 10}, {8, 11}, {8, 12}, {8, 13}, {8, 14}, {7, 14}, {6, 14}};
  const json g = readJson(kAssets / "boards" / "geometry.json");
  for (size_t i = 0; i < track.size(); ++i) {
    // The table is keyed by the square's number as text, from "1", while the vector counts from 0.
    const json& sq = g.at("squares").at(std::to_string(i + 1));
    EXPECT_EQ(sq.at("cell")[0].get<int>(), track[i].first) << "square " << i + 1;
    EXPECT_EQ(sq.at("cell")[1].get<int>(), track[i].second) << "square " << i + 1;
    // Cells are 40 px wide and px is the centre: column 6 gives 40 * 6 + 20 = 260, and row 13
    // gives 540.
    EXPECT_DOUBLE_EQ(sq.at("px")[0].get<double>(), 40 * track[i].first + 20);
    EXPECT_DOUBLE_EQ(sq.at("px")[1].get<double>(), 40 * track[i].second + 20);
  }
  // first square of each home column and the centre after it
  EXPECT_EQ(g["squares"]["53"]["cell"], json::parse("[7,13]"));
  // The home columns follow the track in blocks of six numbers, 53, 59, 65 and 71: five squares
  // and then the centre. Blue walks from 71 at [13,7] to 75 at [9,7], and 76 is its centre.
  EXPECT_EQ(g["squares"]["59"]["cell"], json::parse("[1,7]"));
  EXPECT_EQ(g["squares"]["65"]["cell"], json::parse("[7,1]"));
  EXPECT_EQ(g["squares"]["71"]["cell"], json::parse("[13,7]"));
  EXPECT_EQ(g["squares"]["75"]["cell"], json::parse("[9,7]"));
  EXPECT_EQ(g["squares"]["76"]["centre"], "blue");
  // Starts lie 13 squares apart, a quarter of the 52. Each star square is eight further on: 1 + 8
  // = 9 and 40 + 8 = 48.
  EXPECT_EQ(g["startSquare"], json::parse(R"({"yellow":1,"green":14,"red":27,"blue":40})"));
  EXPECT_EQ(g["starSquares"], json::parse("[9,22,35,48]"));
  // four distinct spots inside each yard
  for (auto& [colour, spots] : g["yardSpots"].items()) {
    // The corner is given in cells and the spots in pixels. A corner at column 9 starts at 360 px,
    // so x must lie between 380 and 580, which keeps spots 20 px clear of the edges of a yard six
    // cells wide.
    const json corner = g["yardCorner"][colour];
    std::set<std::pair<double, double>> seen;
    for (const json& s : spots) {
      double x = s["px"][0], y = s["px"][1];
      EXPECT_GT(x, corner[0].get<int>() * 40 + 20) << colour;
      EXPECT_LT(x, corner[0].get<int>() * 40 + 220) << colour;
      EXPECT_GT(y, corner[1].get<int>() * 40 + 20) << colour;
      EXPECT_LT(y, corner[1].get<int>() * 40 + 220) << colour;
      seen.insert({x, y});
    }
    // The set drops repeated positions, so a size of 4 means exactly four different spots.
    EXPECT_EQ(seen.size(), 4u) << colour;
  }
}

// Looks at the drawn boards: the colours are where the geometry says, on all
// three skins (a token placed by the table must land on the right colour).
TEST(Art, BoardsPaintTheColoursWhereTheGeometrySays) {
  // Positions are pixels on a board drawn at 600 x 600. Start squares are probed 6 px in from the
  // cell's corner, home columns at the cell's centre, and the triangles 50 px from the middle at
  // (300, 300). The plain square expects "none", which shows that colourName does not see a colour
  // everywhere.
  struct Spot {
    int x, y;
    const char* colour;
    const char* what;
  } spots[] = {
      {6 * 40 + 6, 13 * 40 + 6, "yellow", "yellow start square"},
      {1 * 40 + 6, 6 * 40 + 6, "green", "green start square"},
      {8 * 40 + 6, 1 * 40 + 6, "red", "red start square"},
      {13 * 40 + 6, 8 * 40 + 6, "blue", "blue start square"},
      {7 * 40 + 20, 11 * 40 + 20, "yellow", "yellow home column"},
      {3 * 40 + 20, 7 * 40 + 20, "green", "green home column"},
      {7 * 40 + 20, 3 * 40 + 20, "red", "red home column"},
      {11 * 40 + 20, 7 * 40 + 20, "blue", "blue home column"},
      {300, 350, "yellow", "centre, bottom triangle"},
      {250, 300, "green", "centre, left triangle"},
      {300, 250, "red", "centre, top triangle"},
      {350, 300, "blue", "centre, right triangle"},
      {10, 120, "green", "green yard"},
      {590, 120, "red", "red yard"},
      {10, 480, "yellow", "yellow yard"},
      {590, 480, "blue", "blue yard"},
      {2 * 40 + 20, 6 * 40 + 20, "none", "a plain track square"},
  };
  for (const char* skin : {"classic", "wood", "night"}) {
    const fs::path file = kAssets / "boards" / (std::string(skin) + ".svg");
    // With this viewBox one drawing unit is one pixel at the size loaded below, so the 40 px cells
    // of the geometry table apply directly.
    EXPECT_NE(readText(file).find(R"(viewBox="0 0 600 600")"), std::string::npos) << skin;
    Surface s = loadSized(file, 600, 600);
    ASSERT_TRUE(s) << skin << ": " << IMG_GetError();
    for (const Spot& p : spots)
      EXPECT_EQ(colourName(pixel(s.get(), p.x, p.y)), p.colour) << skin << ": " << p.what;
  }
}

TEST(Art, SnakeAndLadderJumpsFollowTheBoardsRules) {
  const json j = readJson(kAssets / "snakeladder" / "jumps.json");
  int ladders = 0, snakes = 0;
  // Maps the square where a jump starts to the one where it ends; a second jump from the same
  // square would overwrite the first, hence the check before storing.
  std::map<int, int> go;
  for (const json& e : j.at("jumps")) {
    int from = e["from"], to = e["to"];
    EXPECT_GE(from, 2);
    EXPECT_LE(from, 99);
    EXPECT_GE(to, 1);
    EXPECT_LE(to, 99) << "a jump must not end on 100";
    EXPECT_FALSE(go.count(from)) << "two jumps start on " << from;
    go[from] = to;
    if (e["kind"] == "ladder") {
      ++ladders;
      EXPECT_GT(to, from);
    } else {
      ++snakes;
      EXPECT_EQ(e["kind"], "snake");
      EXPECT_LT(to, from);
    }
  }
  EXPECT_GE(ladders, 6);
  EXPECT_GE(snakes, 6);
  bool chain = false;
  // go[at] is read only after count() has found the key, so following the jumps never inserts into
  // the map being looped over.
  for (auto [from, to] : go) {
    chain = chain || go.count(to);
    // following jumps from any square must end: no square sends a token round for ever
    int at = from, hops = 0;
    while (go.count(at) && hops < 100) at = go[at], ++hops;
    // Starts lie between 2 and 99, at most 98 different squares, so a walk of 100 hops must have
    // come back to one of them.
    EXPECT_LT(hops, 100) << "jumps loop from " << from;
  }
  EXPECT_TRUE(chain) << "no jump ends on another jump's start";
  // back and forth from the bottom left
  const json& c = j.at("squareCentres");
  // Squares are 100 units wide with the centre at 50, and y grows downwards. The first row runs
  // right, from 1 at x 50 to 10 at x 950; 11 sits straight above 10, and the second row runs back
  // left to 20. The tenth row also runs left, so 100 is the top left corner.
  EXPECT_EQ(c["1"], json::parse("[50,950]"));
  EXPECT_EQ(c["10"], json::parse("[950,950]"));
  EXPECT_EQ(c["11"], json::parse("[950,850]"));
  EXPECT_EQ(c["20"], json::parse("[50,850]"));
  EXPECT_EQ(c["21"], json::parse("[50,750]"));
  EXPECT_EQ(c["100"], json::parse("[50,50]"));
  EXPECT_NE(readText(kAssets / "snakeladder" / "board.svg").find(R"(viewBox="0 0 1000 1000")"),
            std::string::npos);
}

TEST(Art, SpinSectorsPayAnAmountOrBetterLuck) {
  const json s = readJson(kAssets / "spin" / "sectors.json");
  ASSERT_EQ(s.at("sectors").size(), 8u);
  for (const json& sec : s["sectors"]) {
    const std::string name = sec["name"];
    // all_of is true for an empty range, so the empty name has to be ruled out separately.
    const bool amount = !name.empty() && std::all_of(name.begin(), name.end(), ::isdigit);
    // rfind from position 0 is a prefix test, so more text may follow "BETTER LUCK".
    EXPECT_TRUE(amount || name.rfind("BETTER LUCK", 0) == 0) << name;
  }
}
