// When the game's frames run. The browser calls one per display refresh while the game's
// main loop is on; the page holds it off for as long as any reason stands: the page is hidden
// (game time stands still with it: the game does not count the gap) or another tab has taken
// the profile over.
"use strict";
window.ludoFrames = (() => {
  const held = new Set();
  let paused = false;
  // the loop exists from the game's first frame; a hold asked for earlier waits for it
  const started = () => window.ludo && window.ludo.firstFrameMs;
  function apply() {
    if (!started()) return;
    if (held.size && !paused) {
      paused = true;
      Module.pauseMainLoop();
    } else if (!held.size && paused) {
      paused = false;
      Module.resumeMainLoop();
    }
  }
  return {
    hold(reason) { held.add(reason); apply(); },
    release(reason) { held.delete(reason); apply(); },
    apply,
    get paused() { return paused; },
  };
})();
