#pragma once
// The invitation a player shares with a friend, and the game's store page.
#include <string>
#include <string_view>

namespace game {

inline constexpr std::string_view kStorePageLink =
    "https://play.google.com/store/apps/details?id=com.tavlix.ludo";
inline constexpr std::string_view kShareSubject = "I am in Love with this game";
inline constexpr std::string_view kShareChooserTitle = "Share Tavlix";

// "Let's Play Tavlix: \ntogether, Game code: '4821':\n<store page>"
std::string shareInvitationText(int roomCode);

}  // namespace game
