// The page as a phone's app: installable (manifest.webmanifest and its icons), playable offline
// once visited (sw.js keeps the build), full screen and upright from the first tap where the
// browser allows, the back gesture as the game's back key (on the menu the game asks before
// the player leaves), and nothing running or playing while the page is hidden.
"use strict";
(() => {
  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("sw.js")
      .then(() => navigator.serviceWorker.ready)
      .then(() => { window.ludo.offlineReady = true; })
      .catch((e) => console.warn("no offline play: the service worker was refused:", e));
  }

  const backKey = () => {
    if (!Module.ludoLoop) return;
    Module.ccall("ludo_back_key", null, ["number"], [Module.ludoLoop]);
    if (Module.ludoWake) Module.ludoWake();
  };

  // The back gesture takes this page's own history entry off, which the page puts back at
  // once, telling the game its back key. The entry is added at the first tap: a browser skips
  // entries a page added before the player touched it.
  let guarded = false, leaving = false;
  function guardBack() {
    if (guarded) return;
    guarded = true;
    history.pushState({ ludoBack: true }, "");
  }
  addEventListener("popstate", () => {
    if (leaving || !guarded || (history.state && history.state.ludoBack)) return;
    history.pushState({ ludoBack: true }, "");
    backKey();
  });
  // The game's own quit (the menu's back key asks first): the page leaves as an app closes.
  addEventListener("pagehide", () => { leaving = true; });
  Module.ludoEnded = () => {
    if (leaving) return;
    leaving = true;
    const status = document.getElementById("status") || document.body.appendChild(document.createElement("div"));
    status.id = "status";
    status.textContent = "The game has ended";
    if (guarded) history.go(-2); else history.back();
    setTimeout(() => window.close(), 500);  // an app's own window, opened from its icon
  };

  // Full screen and upright, on a phone only (a desktop window stays as the player made it).
  function fullScreen() {
    const upright = () => {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock("portrait").catch(() => {});
    };
    const root = document.documentElement;
    const app = matchMedia("(display-mode: fullscreen), (display-mode: standalone)").matches;
    if (app || document.fullscreenElement || !root.requestFullscreen) { upright(); return; }
    root.requestFullscreen({ navigationUI: "hide" }).then(upright, () => {});
  }
  function firstTap(e) {
    if (!window.ludo.ready) return;
    document.removeEventListener("touchend", firstTap, true);
    document.removeEventListener("click", firstTap, true);
    guardBack();
    if (e.type === "touchend") fullScreen();
  }
  document.addEventListener("touchend", firstTap, true);
  document.addEventListener("click", firstTap, true);

  // hidden: no frames (game time stands still), no sound
  function visibility() {
    if (document.hidden) { ludoFrames.hold("hidden"); ludoSound.quiet("hidden"); }
    else { ludoFrames.release("hidden"); ludoSound.unquiet("hidden"); }
  }
  document.addEventListener("visibilitychange", visibility);
  visibility();
})();
