// The game's sound (OpenAL, on the page's Web Audio). It starts with the player's first touch:
// a browser lets a page start sound only in an event that counts as the player's own act
// (touchend, click or a key, never touchstart, which is all emscripten's own resume listens
// for), so the page resumes it on every such event, since a phone may suspend it again after a
// call. It is quiet while any reason stands: the page is hidden, another tab has the profile.
"use strict";
window.ludoSound = (() => {
  const quiet = new Set();
  let wasRunning = false;  // the sound played when it was made quiet
  const alContexts = () => (typeof AL === "undefined" || !AL.contexts ? []
    : Object.values(AL.contexts).filter((c) => c && c.audioCtx));
  const contexts = () => alContexts().map((c) => c.audioCtx);

  // emscripten's OpenAL tops up every playing source 40 times a second (its context's
  // `interval`) whether or not the sound can be heard: on a still screen that costs more than
  // the game's own frames, so it runs only while the sound does.
  function topUpWhileRunning(c) {
    const running = c.audioCtx.state === "running";
    if (running && !c.interval) {
      c.interval = setInterval(() => AL.scheduleContextAudio(c), AL.QUEUE_INTERVAL);
      AL.scheduleContextAudio(c);
    } else if (!running && c.interval) {
      clearInterval(c.interval);
      c.interval = null;
    }
  }
  function follow() {
    for (const c of alContexts()) {
      if (c.ludoFollowed) continue;
      c.ludoFollowed = true;
      c.audioCtx.addEventListener("statechange", () => topUpWhileRunning(c));
      topUpWhileRunning(c);
    }
  }
  function resume() {
    if (quiet.size) return;
    for (const a of contexts()) if (a.state === "suspended") a.resume();
  }
  for (const type of ["touchend", "click", "keydown"]) document.addEventListener(type, resume, true);
  return {
    follow,  // once the game has made its sound
    quiet(reason) {
      if (!quiet.size) wasRunning = contexts().some((a) => a.state === "running");
      quiet.add(reason);
      for (const a of contexts()) if (a.state === "running") a.suspend();
    },
    // sound that played before comes back; sound never started waits for a touch as ever
    unquiet(reason) {
      quiet.delete(reason);
      if (!quiet.size && wasRunning) resume();
    },
  };
})();
