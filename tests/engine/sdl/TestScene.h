#pragma once
// A small scene whose every part shows at a known screen point of a
// 540x960 screen: coloured squares that test sorting order, depth and tree
// order, a missing picture, and a canvas with a button and its label.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Physics.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"

namespace scene {

// Counts completed taps on its object.
class TapCounter : public engine::Behaviour {
  ENGINE_COMPONENT(TapCounter)
 public:
  int taps = 0;
  void onMouseUpAsButton() override { ++taps; }
};

inline constexpr engine::Vec2 kScreen{540, 960};
inline constexpr float kPixelsPerUnit = 96;  // orthographic size 5 on a 960-pixel height

struct Colour {
  const char* name;
  unsigned rgb;
};
inline constexpr Colour kRed{"red", 0xFF0000}, kGreen{"green", 0x00C000}, kBlue{"blue", 0x0000FF},
    kYellow{"yellow", 0xFFD000};

// Writes <dir>/test/<colour>.svg: a full square of the colour.
inline void writePictures(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "test");
  for (const Colour& c : {kRed, kGreen, kBlue, kYellow}) {
    std::ofstream out(dir / "test" / (std::string(c.name) + ".svg"));
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", c.rgb);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"
        << "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"" << hex << "\"/></svg>\n";
  }
}

inline engine::GameObject& square(engine::World& w, const std::string& name, const Colour& c, engine::Vec3 at,
                                  int order = 0) {
  auto& o = w.createObject(name);
  o.transform().setLocalPosition(at);
  auto& sr = o.addComponent<engine::SpriteRenderer>();
  sr.sprite = std::string("test/") + c.name;
  sr.sortingOrder = order;
  engine::TriggerArea::box(o, {1, 1});
  o.addComponent<TapCounter>();
  return o;
}

// A world point as the camera shows it, turned or not.
inline engine::Vec2 screenOf(engine::Vec2 world, float cameraTurn) {
  engine::World w;
  w.setScreenSize(kScreen);
  auto& cam = w.createObject("Camera");
  cam.addComponent<engine::Camera>().orthographicSize = 5;
  cam.transform().setLocalRotation(cameraTurn);
  return cam.getComponent<engine::Camera>()->worldToScreen({world.x, world.y, 0}, kScreen);
}

struct Expectation {
  const char* what;
  engine::Vec2 world;
  const char* shownObject;
  Colour shownColour;
  const char* tappedObject;
};
// At each place two squares overlap; the one listed shows. A tap goes to
// the nearest area, so where a higher sorting order draws the farther
// square on top, the tap still reaches the nearer one.
inline const std::vector<Expectation>& expectations() {
  static const std::vector<Expectation> e = {
      {"higher sorting order beats nearer depth", {-2, 0}, "Over", kBlue, "Under"},
      {"nearer depth beats later tree order", {0, 2}, "Near", kRed, "Near"},
      {"later tree order wins at equal order and depth", {0, -2}, "Second", kBlue, "Second"},
      {"a lone square", {2, 0}, "Lone", kGreen, "Lone"},
  };
  return e;
}

struct Built {
  engine::GameObject* camera;
  engine::GameObject* button;
  engine::GameObject* label;
  int clicks = 0;
};

inline void build(engine::World& w, Built& b, float cameraTurn) {
  w.setScreenSize(kScreen);
  b.camera = &w.createObject("Main Camera");
  b.camera->setTag("MainCamera");
  auto& cam = b.camera->addComponent<engine::Camera>();
  cam.orthographicSize = 5;
  cam.background = {0.1f, 0.1f, 0.1f, 1};
  b.camera->transform().setLocalRotation(cameraTurn);

  square(w, "Under", kGreen, {-2, 0, 0}, 0);
  square(w, "Over", kBlue, {-2, 0, 5}, 1);
  square(w, "Near", kRed, {0, 2, 0});
  square(w, "Far", kGreen, {0, 2, 1});
  square(w, "First", kGreen, {0, -2, 0});
  square(w, "Second", kBlue, {0, -2, 0});
  square(w, "Lone", kGreen, {2, 0, 0});
  auto& missing = w.createObject("Missing");
  missing.addComponent<engine::SpriteRenderer>().sprite = "test/no_such_picture";

  auto& canvas = w.createObject("Canvas");
  canvas.addComponent<engine::Canvas>();  // 1080x1920 reference: half size on 540x960
  b.button = &w.createObject("Play", &canvas);
  b.button->transform().setSize({400, 160});
  b.button->transform().setLocalPosition({0, -600, 0});
  auto& image = b.button->addComponent<engine::Image>();  // no sprite: a plain yellow box
  image.color = {1, 0.8f, 0, 1};
  b.button->addComponent<engine::Button>().addListener([&b] { ++b.clicks; });
  b.label = &w.createObject("Label", b.button);
  b.label->transform().setSize({400, 160});
  auto& text = b.label->addComponent<engine::Text>();
  text.text = "Play";
  text.fontSize = 80;
  text.color = {0, 0, 0, 1};
}

// The button's rectangle on screen: centre (270, 780), 200 x 80.
inline constexpr engine::Vec2 kButtonCentre{270, 780};
inline constexpr engine::Vec2 kButtonSize{200, 80};

}  // namespace scene
