#pragma once
// Where the game's outward links lead: its own store page, the maker's social
// pages and the maker's other games. Links are opened by the platform (the
// system browser on the desktop).
#include <array>
#include <string_view>

#include "game/profile/ShareInvitation.h"

namespace engine {
class World;
}

namespace game::promo {

inline constexpr std::string_view kStorePage = kStorePageLink;  // the one in the share text
inline constexpr std::string_view kInstagram = "https://www.instagram.com/tavlixgames/";
inline constexpr std::string_view kYouTube = "https://www.youtube.com/@tavlixgames";
inline constexpr std::string_view kFacebook = "https://www.facebook.com/tavlixgames";

struct Game {
  std::string_view title, description, link, picture;
};

// The maker's games; the first is this one.
inline constexpr std::array<Game, 9> kGames = {{
    {"Tavlix Ludo", "Roll, race and capture with friends", kStorePage, "menu/logo"},
    {"Tavlix Snake & Ladder", "Climb the ladders, dodge the snakes",
     "https://play.google.com/store/apps/details?id=com.tavlix.snakeladder", "menu/snakeladder"},
    {"Tavlix Dice Duel", "Quick dice battles for two",
     "https://play.google.com/store/apps/details?id=com.tavlix.diceduel", "dice/wood/6"},
    {"Tavlix Lucky Wheel", "A new surprise every day",
     "https://play.google.com/store/apps/details?id=com.tavlix.luckywheel", "spin/wheel"},
    {"Tavlix Carrom", "Flick the striker, pocket the pucks",
     "https://play.google.com/store/apps/details?id=com.tavlix.carrom", "tokens/puck/red"},
    {"Tavlix Chess", "Classic chess for every level",
     "https://play.google.com/store/apps/details?id=com.tavlix.chess", "ui/icon_trophy"},
    {"Tavlix Checkers", "Jump, crown and win",
     "https://play.google.com/store/apps/details?id=com.tavlix.checkers", "tokens/puck/blue"},
    {"Tavlix Dominoes", "Match the tiles, block your rival",
     "https://play.google.com/store/apps/details?id=com.tavlix.dominoes", "dice/classic/5"},
    {"Tavlix Solitaire", "The calm card game",
     "https://play.google.com/store/apps/details?id=com.tavlix.solitaire", "ui/icon_gift"},
}};

// The advert's table: five of the games above, this one included.
inline constexpr std::array<std::size_t, 5> kAdvertEntries = {0, 1, 2, 3, 4};

// The game the single promotion card shows.
inline constexpr std::size_t kCardGame = 1;

// Opens a link through the platform; without one (some tests) nothing happens.
void openLink(const engine::World& world, std::string_view url);

}  // namespace game::promo
