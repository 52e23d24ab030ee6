#pragma once
// The game's outward links on menu buttons: rating, the maker's social pages,
// the maker's other games, a promotion card and the full-screen advert shown
// after each offline match (game time stands still while it shows).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// The rating and social buttons.
class Follow_us : public engine::Behaviour {
  ENGINE_COMPONENT(Follow_us)
 public:
  Follow_us();
  void Rate_Us();
  void Insta();
  void YT();
  void FB();
};

// The four buttons of the small more-games panel.
class MoreGames : public engine::Behaviour {
  ENGINE_COMPONENT(MoreGames)
 public:
  MoreGames();
  void TavlixLudo();
  void SnakeLadder();
  void DiceDuel();
  void LuckyWheel();
};

// The nine buttons of the large more-games panel.
class More_game : public engine::Behaviour {
  ENGINE_COMPONENT(More_game)
 public:
  More_game();
  void TavlixLudo();
  void SnakeLadder();
  void DiceDuel();
  void LuckyWheel();
  void Carrom();
  void Chess();
  void Checkers();
  void Dominoes();
  void Solitaire();
};

// The full-screen advert: one promoted game drawn at random on each showing.
class GameAd : public engine::Behaviour {
  ENGINE_COMPONENT(GameAd)
 public:
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Text> Title;
  engine::Ref<engine::Text> _Disc;
  std::string Link;
  std::vector<std::string> Icons;  // one picture per entry of the table, in its order
  std::vector<std::string> Titles;
  std::vector<std::string> Dics;
  std::vector<std::string> Links;
  // How often an advert has been shown in this run, in any scene.
  static inline uint64_t Showings = 0;

  GameAd();
  void onEnable() override;
  void onDisable() override;
  void OnClickAd();
  void exposeFields(engine::FieldSink& s) const override;
};

// A single promotion card.
class myGameAds : public engine::Behaviour {
  ENGINE_COMPONENT(myGameAds)
 public:
  static inline engine::Ref<myGameAds> MyGameAds;

  myGameAds();
  void awake() override { MyGameAds = engine::Ref<myGameAds>(this); }
  void OpenUrl();
  void False();
};

// The game carries no advertising or analytics service: these do nothing.
class AdPanel : public engine::Behaviour {
  ENGINE_COMPONENT(AdPanel)
};

class Analytics : public engine::Behaviour {
  ENGINE_COMPONENT(Analytics)
};

}  // namespace game
