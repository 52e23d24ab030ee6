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
  ENGINE_METHODS(SocialLinks, {"Rate_Us", &SocialLinks::rateGame}, {"Insta", &SocialLinks::instagram},
                 {"YT", &SocialLinks::youTube}, {"FB", &SocialLinks::facebook})
 public:
  void rateGame();
  void instagram();
  void youTube();
  void facebook();
};

// The four buttons of the small more-games panel.
class MoreGames : public engine::Behaviour {
  ENGINE_COMPONENT(MoreGames)
  ENGINE_METHODS(MoreGames, {"TavlixLudo", &MoreGames::tavlixLudo}, {"SnakeLadder", &MoreGames::snakeLadder},
                 {"DiceDuel", &MoreGames::diceDuel}, {"LuckyWheel", &MoreGames::luckyWheel})
 public:
  void tavlixLudo();
  void snakeLadder();
  void diceDuel();
  void luckyWheel();
};

// The nine buttons of the large more-games panel.
class MoreGamesPage : public engine::Behaviour {
  ENGINE_COMPONENT(MoreGamesPage)
  ENGINE_METHODS(MoreGamesPage, {"TavlixLudo", &MoreGamesPage::tavlixLudo},
                 {"SnakeLadder", &MoreGamesPage::snakeLadder}, {"DiceDuel", &MoreGamesPage::diceDuel},
                 {"LuckyWheel", &MoreGamesPage::luckyWheel}, {"Carrom", &MoreGamesPage::carrom},
                 {"Chess", &MoreGamesPage::chess}, {"Checkers", &MoreGamesPage::checkers},
                 {"Dominoes", &MoreGamesPage::dominoes}, {"Solitaire", &MoreGamesPage::solitaire})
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
  ENGINE_METHODS(GameAdvert, {"OnClickAd", &GameAdvert::openAdvertLink})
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

  void onEnable() override;
  void onDisable() override;
  void openAdvertLink();
  void exposeFields(engine::FieldSink& s) const override;
};

// A single promotion card.
class PromotionCard : public engine::Behaviour {
  ENGINE_COMPONENT(PromotionCard)
  ENGINE_METHODS(PromotionCard, {"OpenUrl", &PromotionCard::openStorePage}, {"False", &PromotionCard::hide})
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
