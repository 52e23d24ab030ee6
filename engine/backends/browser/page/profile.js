// One tab at a time owns the player's profile. Each tab holds the stored values in memory and
// copies them all to IndexedDB after every change, so two tabs playing at once would overwrite
// each other's winnings. A tab starts the game only once it holds the profile; a second tab
// says so and offers to take over, and reads or writes nothing until it has. The tab taken
// over from stops: it writes nothing more, and taking back reloads it, since what it holds in
// memory is older than the store.
//
// The Web Locks API keeps the profile (a closed or crashed tab lets go by itself, and a tab
// waiting for it starts then); where a page has none (plain http from another machine) tabs
// ask each other over a BroadcastChannel.
"use strict";
window.ludoProfile = (() => {
  const NAME = "ludo-profile";
  const RELOAD_TO_TAKE_OVER = "ludo-take-over";
  const notice = document.getElementById("elsewhere");
  const button = document.getElementById("take-over");
  const profile = { owned: false, started: false, onLost: null };
  let onOwned = null;

  function owned() {
    profile.owned = true;
    notice.hidden = true;
    if (profile.started) return;
    profile.started = true;
    onOwned();
  }
  function refused() { if (!profile.owned) notice.hidden = false; }
  function lost() {
    if (!profile.owned) return;
    profile.owned = false;
    notice.hidden = false;
    if (profile.onLost) profile.onLost();
  }

  // Web Locks: the request waits in the browser's queue; its callback's promise is the hold
  function withLocks(locks) {
    let queued = null;
    const hold = () => new Promise(() => {});
    const request = (options) => locks.request(NAME, options, () => { owned(); return hold(); })
      .catch((e) => { if (profile.owned) lost(); else if (e.name !== "AbortError") console.warn("profile lock:", e); });
    return {
      claim() {
        queued = new AbortController();
        request({ signal: queued.signal });
        setTimeout(refused, 400);  // another tab holds it; closing that tab starts this one
      },
      steal() {
        if (queued) queued.abort();
        request({ steal: true });
      },
    };
  }

  // Without Web Locks: the owner answers "mine" to "who?"; a tab that hears no answer takes it.
  // Two tabs opened in the same instant may both start, which the locks rule out.
  function withChannel(channel) {
    let answered = false;
    channel.onmessage = (e) => {
      if (e.data === "who" && profile.owned) channel.postMessage("mine");
      else if (e.data === "mine") answered = true;
      else if (e.data === "take") lost();
    };
    const ask = () => {
      if (profile.owned) return;
      answered = false;
      channel.postMessage("who");
      setTimeout(() => { if (profile.owned) return; if (answered) { refused(); setTimeout(ask, 1000); } else owned(); }, 300);
    };
    return {
      claim: ask,
      steal() { channel.postMessage("take"); owned(); },
    };
  }

  const way = navigator.locks ? withLocks(navigator.locks)
    : typeof BroadcastChannel !== "undefined" ? withChannel(new BroadcastChannel(NAME)) : null;

  button.addEventListener("click", () => {
    if (profile.started) {
      // this tab's values in memory are older than the store: start afresh, then take it
      sessionStorage.setItem(RELOAD_TO_TAKE_OVER, "1");
      location.reload();
      return;
    }
    way.steal();
  });

  /// Calls `start` once this tab holds the profile.
  profile.claim = (start) => {
    onOwned = start;
    if (!way) { console.warn("this browser cannot keep a second tab off the profile"); owned(); return; }
    if (sessionStorage.getItem(RELOAD_TO_TAKE_OVER)) {
      sessionStorage.removeItem(RELOAD_TO_TAKE_OVER);
      way.steal();
      return;
    }
    way.claim();
  };
  return profile;
})();
