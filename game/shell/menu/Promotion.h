#pragma once
// The game's outward links on menu buttons: rating, the maker's social pages,
// the maker's other games, a promotion card and the full-screen advert shown
// after each offline match's result (game time runs on under it).
#include <string>
#include <vector>
#include "game/core/CallNames.h"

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
  ENGINE_METHODS(SocialLinks, {calls::rateGame, &SocialLinks::rateGame},
                 {calls::instagram, &SocialLinks::instagram}, {calls::youTube, &SocialLinks::youTube},
                 {calls::facebook, &SocialLinks::facebook})
 public:
  void rateGame();
  void instagram();
  void youTube();
  void facebook();
};

// The four buttons of the small more-games panel.
class MoreGames : public engine::Behaviour {
  ENGINE_COMPONENT(MoreGames)
  ENGINE_METHODS(MoreGames, {calls::tavlixLudo, &MoreGames::tavlixLudo},
                 {calls::snakeLadder, &MoreGames::snakeLadder}, {calls::diceDuel, &MoreGames::diceDuel},
                 {calls::luckyWheel, &MoreGames::luckyWheel})
 public:
  void tavlixLudo();
  void snakeLadder();
  void diceDuel();
  void luckyWheel();
};

// The nine buttons of the large more-games panel.
class MoreGamesPage : public engine::Behaviour {
  ENGINE_COMPONENT(MoreGamesPage)
  ENGINE_METHODS(MoreGamesPage, {calls::tavlixLudo, &MoreGamesPage::tavlixLudo},
                 {calls::snakeLadder, &MoreGamesPage::snakeLadder},
                 {calls::diceDuel, &MoreGamesPage::diceDuel}, {calls::luckyWheel, &MoreGamesPage::luckyWheel},
                 {calls::carrom, &MoreGamesPage::carrom}, {calls::chess, &MoreGamesPage::chess},
                 {calls::checkers, &MoreGamesPage::checkers}, {calls::dominoes, &MoreGamesPage::dominoes},
                 {calls::solitaire, &MoreGamesPage::solitaire})
 public:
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
  ENGINE_METHODS(GameAdvert, {calls::openAdvertLink, &GameAdvert::openAdvertLink})
 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> descriptionText;
  std::string link;
  std::vector<std::string> icons;  // one picture per entry of the table, in its order
  std::vector<std::string> titles;
  std::vector<std::string> descriptions;
  std::vector<std::string> links;
  // How often an advert has been shown in this run, in any scene.
  static inline uint64_t showings = 0;

  // Game time runs on under it: the menu behind it (a spin, a message line) is not frozen.
  void onEnable() override;
  void openAdvertLink();
  void exposeFields(engine::FieldSink& s) const override;
};

// A single promotion card.
class PromotionCard : public engine::Behaviour {
  ENGINE_COMPONENT(PromotionCard)
  ENGINE_METHODS(PromotionCard, {calls::openStorePage, &PromotionCard::openStorePage},
                 {calls::hidePromotionCard, &PromotionCard::hide})
 public:
  static inline engine::Ref<PromotionCard> instance;

  void awake() override { instance = engine::Ref<PromotionCard>(this); }
  void openStorePage();
  void hide();
};

// The game carries no advertising or analytics service: these do nothing.
class AdvertPanelMarker : public engine::Behaviour {
  ENGINE_COMPONENT(AdvertPanelMarker)
};

class AnalyticsMarker : public engine::Behaviour {
  ENGINE_COMPONENT(AnalyticsMarker)
};

}  // namespace game
