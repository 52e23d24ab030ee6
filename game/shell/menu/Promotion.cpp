#include "game/shell/menu/Promotion.h"

#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"
#include "game/shell/menu/PromoLinks.h"

namespace game {

void promo::openLink(const engine::World& world, std::string_view url) {
  // an unreachable link is the browser's concern; a refused one is logged by the platform
  if (auto* platform = world.service<engine::platform::PlatformServices>()) platform->openLink(url);
}

namespace {
void openGame(const engine::World& world, std::size_t index) {
  promo::openLink(world, promo::kGames[index].link);
}
}  // namespace

Follow_us::Follow_us() {
  defineMethod("Rate_Us", &Follow_us::Rate_Us);
  defineMethod("Insta", &Follow_us::Insta);
  defineMethod("YT", &Follow_us::YT);
  defineMethod("FB", &Follow_us::FB);
}
void Follow_us::Rate_Us() { promo::openLink(world(), promo::kStorePage); }
void Follow_us::Insta() { promo::openLink(world(), promo::kInstagram); }
void Follow_us::YT() { promo::openLink(world(), promo::kYouTube); }
void Follow_us::FB() { promo::openLink(world(), promo::kFacebook); }

MoreGames::MoreGames() {
  defineMethod("TavlixLudo", &MoreGames::TavlixLudo);
  defineMethod("SnakeLadder", &MoreGames::SnakeLadder);
  defineMethod("DiceDuel", &MoreGames::DiceDuel);
  defineMethod("LuckyWheel", &MoreGames::LuckyWheel);
}
void MoreGames::TavlixLudo() { openGame(world(), 0); }
void MoreGames::SnakeLadder() { openGame(world(), 1); }
void MoreGames::DiceDuel() { openGame(world(), 2); }
void MoreGames::LuckyWheel() { openGame(world(), 3); }

More_game::More_game() {
  defineMethod("TavlixLudo", &More_game::TavlixLudo);
  defineMethod("SnakeLadder", &More_game::SnakeLadder);
  defineMethod("DiceDuel", &More_game::DiceDuel);
  defineMethod("LuckyWheel", &More_game::LuckyWheel);
  defineMethod("Carrom", &More_game::Carrom);
  defineMethod("Chess", &More_game::Chess);
  defineMethod("Checkers", &More_game::Checkers);
  defineMethod("Dominoes", &More_game::Dominoes);
  defineMethod("Solitaire", &More_game::Solitaire);
}
void More_game::TavlixLudo() { openGame(world(), 0); }
void More_game::SnakeLadder() { openGame(world(), 1); }
void More_game::DiceDuel() { openGame(world(), 2); }
void More_game::LuckyWheel() { openGame(world(), 3); }
void More_game::Carrom() { openGame(world(), 4); }
void More_game::Chess() { openGame(world(), 5); }
void More_game::Checkers() { openGame(world(), 6); }
void More_game::Dominoes() { openGame(world(), 7); }
void More_game::Solitaire() { openGame(world(), 8); }

GameAd::GameAd() { defineMethod("OnClickAd", &GameAd::OnClickAd); }

void GameAd::onEnable() {
  ++Showings;
  // everything driven by game time waits while the advert covers the screen
  world().setTimeScale(0);
  // every showing appends the table again; the lists grow by five each time
  for (std::size_t entry : promo::kAdvertEntries) {
    const promo::Game& g = promo::kGames[entry];
    Titles.emplace_back(g.title);
    Dics.emplace_back(g.description);
    Links.emplace_back(g.link);
  }
  if (Icons.empty()) return;  // nothing to show without pictures
  std::size_t index = std::size_t(world().random().range(0, int(Icons.size())));
  if (index >= Titles.size()) return;  // more pictures than entries: a scene fault, show nothing
  if (engine::Image* icon = Icon.get()) icon->sprite = Icons[index];
  if (engine::Text* title = Title.get()) title->text = Titles[index];
  if (engine::Text* disc = _Disc.get()) disc->text = Dics[index];
  Link = Links[index];
}

void GameAd::onDisable() { world().setTimeScale(1); }

void GameAd::OnClickAd() {
  promo::openLink(world(), Link);
  gameObject().setActive(false);
}

void GameAd::exposeFields(engine::FieldSink& s) const {
  s.field("Link", Link.c_str());
  s.field("entries", int(Titles.size()));
}

myGameAds::myGameAds() {
  defineMethod("OpenUrl", &myGameAds::OpenUrl);
  defineMethod("False", &myGameAds::False);
}
void myGameAds::OpenUrl() { promo::openLink(world(), promo::kGames[promo::kCardGame].link); }
void myGameAds::False() { gameObject().setActive(false); }

}  // namespace game
