/*
 * Sends the promotion buttons to their links and fills the advert with a randomly picked game. The
 * link handlers all end in promo::openLink, which does nothing without a platform service. The
 * advert picks its game when enabled and keeps that link for the later press.
 */
#include "game/shell/menu/Promotion.h"

#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"
#include "game/core/SharedState.h"
#include "game/shell/menu/PromoLinks.h"

namespace game {

void promo::openLink(const engine::World& world, std::string_view url) {
  // an unreachable link is the browser's concern; a refused one is logged by the platform
  if (auto* platform = world.service<engine::platform::PlatformServices>()) platform->openLink(url);
}

namespace {
// The index is a position in promo::kGames and is not range-checked, so reordering that table
// means updating the callers' numbers too.
void openGame(const engine::World& world, std::size_t index) {
  promo::openLink(world, promo::kGames[index].link);
}
}  // namespace

void SocialLinks::rateGame() { promo::openLink(world(), promo::kStorePage); }
void SocialLinks::instagram() { promo::openLink(world(), promo::kInstagram); }
void SocialLinks::youTube() { promo::openLink(world(), promo::kYouTube); }
void SocialLinks::facebook() { promo::openLink(world(), promo::kFacebook); }

void MoreGames::tavlixLudo() { openGame(world(), 0); }
void MoreGames::snakeLadder() { openGame(world(), 1); }
void MoreGames::diceDuel() { openGame(world(), 2); }
void MoreGames::luckyWheel() { openGame(world(), 3); }

void MoreGamesPage::tavlixLudo() { openGame(world(), 0); }
void MoreGamesPage::snakeLadder() { openGame(world(), 1); }
void MoreGamesPage::diceDuel() { openGame(world(), 2); }
void MoreGamesPage::luckyWheel() { openGame(world(), 3); }
void MoreGamesPage::carrom() { openGame(world(), 4); }
void MoreGamesPage::chess() { openGame(world(), 5); }
void MoreGamesPage::checkers() { openGame(world(), 6); }
void MoreGamesPage::dominoes() { openGame(world(), 7); }
void MoreGamesPage::solitaire() { openGame(world(), 8); }

void GameAdvert::onEnable() {
  ++showings;
  // Cleared before the early returns below, so a showing without a picture also uses up the due
  // advert.
  Session::advertDue = false;
  // every showing appends the table again; the lists grow by five each time
  for (std::size_t entry : promo::kAdvertEntries) {
    const promo::Game& g = promo::kGames[entry];
    titles.emplace_back(g.title);
    descriptions.emplace_back(g.description);
    links.emplace_back(g.link);
  }
  if (icons.empty()) return;  // nothing to show without pictures
  std::size_t index = std::size_t(world().random().range(0, int(icons.size())));
  // The three lists grow together, so checking titles covers them all. With six pictures, index 5
  // is rejected on the first showing (5 entries) but on the second (10 entries) gives the table's
  // first game again.
  if (index >= titles.size()) return;  // more pictures than entries: a scene fault, show nothing
  // One index serves pictures and texts, so the icons must follow the order of kAdvertEntries.
  if (engine::Image* image = icon.get()) image->sprite = icons[index];
  if (engine::Text* label = title.get()) label->text = titles[index];
  if (engine::Text* disc = descriptionText.get()) disc->text = descriptions[index];
  link = links[index];
}

void GameAdvert::openAdvertLink() {
  promo::openLink(world(), link);
  gameObject().setActive(false);
}

void GameAdvert::exposeFields(engine::FieldSink& s) const {
  s.field("link", link.c_str());
  s.field("entries", int(titles.size()));
}

// Opens the page of the game at kCardGame, entry 1, not this game's own kStorePage.
void PromotionCard::openStorePage() { promo::openLink(world(), promo::kGames[promo::kCardGame].link); }
void PromotionCard::hide() { gameObject().setActive(false); }

}  // namespace game
