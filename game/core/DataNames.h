#pragma once
// Names the scene content carries and the code looks for: tags, animator
// states and parameters, objects found by name, prefabs. They are data (the
// scene builders write them, behaviours and console scripts read them), so
// their spelling stays; every use goes through these constants. The full list
// of data names, by who depends on them, is docs/names.md.

namespace game {

/// Tags of trigger areas and objects.
namespace tags {
inline constexpr const char* token = "coin";                   // a token's own area
inline constexpr const char* tokenCentre = "centerCollision";  // a token's small centre area
inline constexpr const char* spreadAlongX = "x";               // a safe square that spreads tokens along x
inline constexpr const char* spreadAlongY = "y";               // ... along y
inline constexpr const char* wheelSector = "Rewarded";         // a sector of the spin wheel
inline constexpr const char* mainCamera = "MainCamera";
inline constexpr const char* languageButton = "Language";
}  // namespace tags

/// Animator parameters and states.
namespace animation {
inline constexpr const char* mark = "k";               // the candidate / lit mark, 0 or 1
inline constexpr const char* topEnter = "TopEnter";    // the top bar slides in
inline constexpr const char* topExit = "TopExit";      // ... and out
inline constexpr const char* modeEnter = "ModeEnter";  // the mode strip slides in
inline constexpr const char* modeExit = "ModeExit";    // ... and out
inline constexpr const char* popupOpen =
    "computerPanel";  // an animated popup opening (played backwards to close)
}  // namespace animation

/// Objects the behaviours find by name among the active objects.
namespace objects {
inline constexpr const char* activeDice = "Dice";            // the dice of the seat whose turn it is
inline constexpr const char* activeDiceBody = "PlayerDice";  // its body, which takes the tap
inline constexpr const char* screenTop =
    "Top";  // a point at the top of the view: tokens nearer it are drawn behind
inline constexpr const char* homeTab = "Home";           // the bottom bar's current tab
inline constexpr const char* renameFrom = "dfdsfsdfsd";  // the test renamer's object, before ...
inline constexpr const char* renameTo = "sdf";           // ... and after
}  // namespace objects

/// Prefabs registered by the match scene.
namespace prefabs {
inline constexpr const char* tokenCentre = "centerCollision";
}  // namespace prefabs

}  // namespace game
