// A touch the browser takes away (touchcancel, pointercancel: a system gesture, a dialog) is
// no tap: the game lets go of every finger before SDL hears of it, which it tells as a lift.
// A window that loses the focus or is hidden does the same, in the game's input.
"use strict";
(() => {
  const cancel = () => {
    if (Module.ludoLoop) Module.ccall("ludo_touches_cancelled", null, ["number"], [Module.ludoLoop]);
  };
  document.addEventListener("touchcancel", cancel, true);
  document.addEventListener("pointercancel", (e) => { if (e.pointerType === "touch") cancel(); }, true);
})();
