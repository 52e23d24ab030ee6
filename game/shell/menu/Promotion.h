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
class SocialLinks : public engine::Behaviour {
  ENGINE_COMPONENT(SocialLinks)
 public:
  SocialLinks();
  void rateGame();
  void instagram();
  void youTube();
  void facebook();
};

// The four buttons of the small more-games panel.
class MoreGames : public engine::Behaviour {
  ENGINE_COMPONENT(MoreGames)
 public:
  MoreGames();
  void tavlixLudo();
  void snakeLadder();
  void diceDuel();
  void luckyWheel();
};

// The nine buttons of the large more-games panel.
class MoreGamesPage : public engine::Behaviour {
  ENGINE_COMPONENT(MoreGamesPage)
 public:
  MoreGamesPage();
  void tavlixLudo();
  void snakeLadder();
  void diceDuel();
  void luckyWheel();
  void carrom();
  void chess();
  void checkers();
  void dominoes();
  void solitaire();
};

// The full-screen advert: one promoted game drawn at random on each showing.
class GameAdvert : public engine::Behaviour {
  ENGINE_COMPONENT(GameAdvert)
 public:
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Text> Title;
  engine::Ref<engine::Text> descriptionText;
  std::string Link;
  std::vector<std::string> icons;  // one picture per entry of the table, in its order
  std::vector<std::string> titles;
  std::vector<std::string> DiceBody;
  std::vector<std::string> links;
  // How often an advert has been shown in this run, in any scene.
  static inline uint64_t showings = 0;

  GameAdvert();
  void onEnable() override;
  void onDisable() override;
  void openAdvertLink();
  void exposeFields(engine::FieldSink& s) const override;
};

// A single promotion card.
class PromotionCard : public engine::Behaviour {
  ENGINE_COMPONENT(PromotionCard)
 public:
  static inline engine::Ref<PromotionCard> instance;

  PromotionCard();
  void awake() override { instance = engine::Ref<PromotionCard>(this); }
  void openStorePage();
  void False();
};

// The game carries no advertising or analytics service: these do nothing.
class AdvertPanelMarker : public engine::Behaviour {
  ENGINE_COMPONENT(AdvertPanelMarker)
};

class AnalyticsMarker : public engine::Behaviour {
  ENGINE_COMPONENT(AnalyticsMarker)
};

}  // namespace game
