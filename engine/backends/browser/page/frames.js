// When the game's frames run. The browser calls one per display refresh while the game's main
// loop is on; the page holds it off for as long as any reason stands:
// - asleep: the screen stands still, and the game has said when it next needs a frame
//   (Module.ludoSleep); input wakes it sooner (these listeners), and so does what the network
//   brings (the game's transports call Module.ludoWake), as does a console command;
// - hidden: the page cannot be seen (game time stands still with it: the game does not count
//   the gap);
// - elsewhere: another tab has taken the profile over.
"use strict";
window.ludoFrames = (() => {
  const held = new Set();
  let paused = false, alarm = 0;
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
  const hold = (reason) => { held.add(reason); apply(); };
  const release = (reason) => { held.delete(reason); apply(); };
  function wake() {
    if (!held.has("asleep")) return;
    clearTimeout(alarm);
    release("asleep");
  }
  Module.ludoSleep = (ms) => {
    clearTimeout(alarm);
    hold("asleep");
    alarm = setTimeout(wake, ms);
  };
  Module.ludoWake = wake;
  for (const type of ["pointerdown", "pointerup", "touchstart", "touchend", "touchcancel", "mousedown", "mouseup",
                      "keydown", "keyup", "wheel", "resize", "focus", "blur", "fullscreenchange"])
    addEventListener(type, wake, { capture: true, passive: true });
  return { hold, release, apply, wake, get paused() { return paused; } };
})();
