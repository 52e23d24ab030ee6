/*
 * Gives the code one compile-time constant for each method text it calls by name, so a misspelled
 * constant stops the build, while a wrong text inside the quotes still compiles. The headings that
 * group the constants are only comments: all of them share one namespace, so a constant's name
 * must be unique here, although two may hold the same text. Each is a pointer to a null-terminated
 * literal that lives as long as the program, so it can be kept without copying. Compare by
 * content, for instance through std::string_view, because == on two const char* compares
 * addresses. Being inline, the definitions can be included in many source files without clashing
 * at link time.
 */
#pragma once
// The names under which behaviours' methods are called: delayed and repeating
// calls, animation events, buttons and the console's `call`. They are data (scene
// content, scripts and tests use them), so their spelling stays; the code reaches
// them through these constants, named after the method each one runs.

namespace game::calls {

// ChallengeMatch
inline constexpr const char* showSearch = "OnAnimation";
inline constexpr const char* findOpponent = "Match";
inline constexpr const char* showStake = "coinCollection";
// The 20 is part of the text, not an amount the code reads from here; changing it would only name
// a different method.
inline constexpr const char* showStakeToWin = "Show20";
// Dice
inline constexpr const char* rollAnimation = "DiceAnimation";
inline constexpr const char* roll = "callDice";
inline constexpr const char* cancelRoll = "Cancel";
// ErrorText
inline constexpr const char* hideErrorText = "FAlse";
// GameAdvert
inline constexpr const char* openAdvertLink = "OnClickAd";
// LifeUsedNotice
inline constexpr const char* hideLifeUsedNotice = "SetFalse";
// LoadingPanel
inline constexpr const char* toLogin = "FalseThis";
inline constexpr const char* toMainMenu = "FalseThisMenuOpen";
inline constexpr const char* showLanguage = "trueLanguage";
// LongPressReveal
inline constexpr const char* press = "Press";
inline constexpr const char* release = "notPress";
// Three texts here are close: "Press", "notPress" and "OnPress". Under an exact comparison they
// are three different calls, and this one is for the count, not for the start of the press.
inline constexpr const char* countHeldSecond = "OnPress";
// MatchSetup
inline constexpr const char* onlineStart = "OnlineStart";
inline constexpr const char* openStorePage = "OpenUrl";
// MenuButtons
inline constexpr const char* confirmLanguage = "OnLangugeSelectOK";
// Spelled "Languge", as in confirmLanguage; correcting one of them in passing would break its
// match with the names held in data.
inline constexpr const char* skipLanguage = "OnLangugeSkip";
inline constexpr const char* logIn = "ONLogin";
// MenuController
inline constexpr const char* clearMessage = "blankMessage";
inline constexpr const char* shareRoomCode = "ShareText";
// MenuStartup
inline constexpr const char* playAsGuest = "PlayAsGuestcoin";
inline constexpr const char* announceGuestBonus = "coinPopUp";
// As with showStakeToWin, the number belongs to the name and sets no reward. The capital O in
// "COin" counts in an exact match.
inline constexpr const char* claimReward = "Get100COin";
// ModePanel
inline constexpr const char* showContent = "TruePanel";
// MoreGames
inline constexpr const char* tavlixLudo = "TavlixLudo";
inline constexpr const char* snakeLadder = "SnakeLadder";
inline constexpr const char* diceDuel = "DiceDuel";
inline constexpr const char* luckyWheel = "LuckyWheel";
// MoreGamesPage
inline constexpr const char* carrom = "Carrom";
inline constexpr const char* chess = "Chess";
inline constexpr const char* checkers = "Checkers";
inline constexpr const char* dominoes = "Dominoes";
inline constexpr const char* solitaire = "Solitaire";
// PanelAnimator
inline constexpr const char* ignoreAnimationEvent = "speedfsddChanger";
// PlayTime
inline constexpr const char* countSecond = "IncreaseTime";
// PromotionCard
inline constexpr const char* hidePromotionCard = "False";
// SceneSwitcher
inline constexpr const char* quit = "Quit";
inline constexpr const char* toMenu = "Menu";
inline constexpr const char* toMatch = "GamePlay";
// Differs from toMatch only by the final d, so a search for "GamePlay" finds both; compare the
// whole text, not a prefix.
inline constexpr const char* toMatchAgain = "GamePlayd";
// SnakeLadderDice
inline constexpr const char* rollOnTap = "OnMouseDown";
// SnakeLadderDiceRoll
inline constexpr const char* rollFinished = "OnAnimFinished";
// SnakeLadderSound
inline constexpr const char* toggleSound = "OnclickSoundMute";
// SnakeLadderTurns
inline constexpr const char* newGame = "OnClickNewGame";
inline constexpr const char* exitToMenu = "OnAppExit";
// "Onclick" has a small c here and in watchAdvert, but newGame has "OnClick"; copy the text
// exactly instead of following a pattern.
inline constexpr const char* addLife = "OnclickPlusIcon";
inline constexpr const char* watchAdvert = "OnclickWatchAdd";
inline constexpr const char* advertCompleted = "OncompleteAd";
// AdvertForLife
inline constexpr const char* advertWatched = "advertWatched";
inline constexpr const char* changePlayer = "ChangePlayer";
inline constexpr const char* samePlayerAgain = "NoChangePlayer";
inline constexpr const char* showWinPanel = "WinPanel";
// SocialLinks
inline constexpr const char* rateGame = "Rate_Us";
inline constexpr const char* instagram = "Insta";
inline constexpr const char* youTube = "YT";
inline constexpr const char* facebook = "FB";
// SoundPlayer
inline constexpr const char* playStep = "soundMove";
// The text does not mention sound, so searching the data for "sound" misses this call, as it does
// signalTurn's "trn".
inline constexpr const char* playTokenOut = "movebleTrue";
inline constexpr const char* playDice = "DiceSound";
inline constexpr const char* playMessage = "Message";
inline constexpr const char* signalTurn = "trn";
inline constexpr const char* playHome = "soundHome";
inline constexpr const char* playCapture = "soundCut";
inline constexpr const char* playSweep = "soundSweap";
inline constexpr const char* playClick = "clicksound";
inline constexpr const char* playCoins = "coinCollsound";
inline constexpr const char* playWin = "WinSound";
inline constexpr const char* playCrowd = "crowdsound";
inline constexpr const char* playSpin = "Spinning";
inline constexpr const char* toggleMute = "MuteManage";
// SpinCountdown
inline constexpr const char* checkSpinDay = "CheckSpinDay";
inline constexpr const char* tick = "Timer";
// SpinPanel
inline constexpr const char* startSpin = "OnstartSpin";
// The text equals the constant's name, but they are still separate: renaming the constant is a
// code change the compiler checks, while changing the text is a data change it cannot check.
inline constexpr const char* spin = "spin";
inline constexpr const char* stop = "stop";
// StakeGate
inline constexpr const char* checkCoins = "CheckCoin";
// Differs from hideLifeUsedNotice's "SetFalse" only in the capitals, so a search that ignores case
// mixes up the two.
inline constexpr const char* hideError = "setfalse";
// TestRequests
inline constexpr const char* get = "Get";
inline constexpr const char* post = "Post";
// Token
inline constexpr const char* leaveYardStep = "movef";
inline constexpr const char* goBackStep = "GobackAnim";
inline constexpr const char* setYardSpot = "SetInitialPosition";
inline constexpr const char* tap = "Tap";
// TurnController
inline constexpr const char* diceValueSet = "DicsvalueSet";
// The same two words as changePlayer's "ChangePlayer", in reverse order. They stand under
// different headings, so one cannot replace the other.
inline constexpr const char* passTurn = "PlayerChange";
inline constexpr const char* autoMove = "AutoMave";
// Contains the whole of Token's "Tap", so a substring search for that one also finds this.
inline constexpr const char* computerTap = "TapBot";
inline constexpr const char* showTurnDice = "change";
inline constexpr const char* startMove = "startMove";
// The same text as leaveYardStep. "movef" alone therefore does not tell which method is meant;
// that depends on the behaviour it is called on, and a change to one constant leaves the other as
// it was.
inline constexpr const char* walkStep = "movef";
// Begins with showTurnDice's whole text, "change", so only a full-length comparison tells the two
// apart.
inline constexpr const char* changeSpeed = "changeSpeed";
inline constexpr const char* showResultPanel = "checkWinOnline";
inline constexpr const char* leaveMatch = "LeaveGame";
// WinParticles
inline constexpr const char* moveEffect = "moveEffect";

}  // namespace game::calls
