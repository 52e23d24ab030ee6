// The page's half of the on-screen keyboard (engine/backends/browser/SoftKeyboard.cpp). A
// phone opens its keyboard only for a focused text input, and only when the focus comes inside
// the player's own tap: so one input (#keyboard), invisible and letting every touch through to
// the canvas, is focused at the end of a tap on a game's field and kept over that field. Its
// whole text is the field's text: what the keyboard, an IME or a hardware keyboard does to it
// (Backspace included) is handed to the game as it happens.
"use strict";
(() => {
  const input = document.getElementById("keyboard");
  const canvas = document.getElementById("canvas");
  let game = 0;            // the game's SoftKeyboard, once it has started
  let ownBlur = false;     // a blur this side asked for
  let composing = false;   // an IME is building a character: its text is not ours to change
  let digits = false;
  let inTap = false;

  const wake = () => { if (Module.ludoWake) Module.ludoWake(); };
  // the game counts in the canvas's own pixels; events come in CSS pixels
  const scale = () => canvas.width / Math.max(1, canvas.clientWidth);

  function focusInput() {
    // a keyboard the player hid leaves the input focused: only a new focus shows it again
    if (inTap && document.activeElement === input) { ownBlur = true; input.blur(); ownBlur = false; }
    if (document.activeElement !== input) input.focus({ preventScroll: true });
  }

  function sendText() {
    if (!game) return;
    const kept = Module.ccall("ludo_keyboard_typed", "string", ["number", "string"], [game, input.value]);
    if (!composing && kept !== input.value) input.value = kept;  // the field's limit cut it
    wake();
  }

  function done() {
    if (game) Module.ccall("ludo_keyboard_done", null, ["number"], [game]);
    wake();
  }

  Module.ludoKeyboard = {
    attach(keyboard) { game = keyboard; },
    // x, y, w, h: the field in the game's pixels
    open(x, y, w, h, isDigits, text, characterLimit) {
      const r = canvas.getBoundingClientRect(), k = scale();
      Object.assign(input.style, { left: `${r.left + x / k}px`, top: `${r.top + y / k}px`,
                                   width: `${Math.max(1, w / k)}px`, height: `${Math.max(1, h / k)}px` });
      digits = Boolean(isDigits);
      input.inputMode = digits ? "numeric" : "text";
      if (characterLimit > 0) input.maxLength = characterLimit; else input.removeAttribute("maxlength");
      if (input.value !== text) input.value = text;
      focusInput();
      input.setSelectionRange(input.value.length, input.value.length);
    },
    show(text) { if (!composing && input.value !== text) input.value = text; },
    close() {
      composing = false;
      if (document.activeElement !== input) return;
      ownBlur = true;
      input.blur();
      ownBlur = false;
    },
  };

  function tapAt(clientX, clientY) {
    if (!game) return;
    const r = canvas.getBoundingClientRect(), k = scale();
    inTap = true;
    try {
      Module.ccall("ludo_keyboard_tap", null, ["number", "number", "number"],
                   [game, (clientX - r.left) * k, (clientY - r.top) * k]);
    } finally { inTap = false; }
  }
  // the end of a tap is when a browser lets a page open the keyboard
  document.addEventListener("touchend", (e) => {
    const t = e.changedTouches[0];
    if (t) tapAt(t.clientX, t.clientY);
  }, true);
  document.addEventListener("pointerup", (e) => { if (e.pointerType !== "touch") tapAt(e.clientX, e.clientY); }, true);

  // a code field takes digits only, whatever keyboard typed them
  input.addEventListener("beforeinput", (e) => {
    if (digits && !e.isComposing && e.data && /\D/.test(e.data)) e.preventDefault();
  });
  input.addEventListener("input", sendText);
  input.addEventListener("compositionstart", () => { composing = true; });
  input.addEventListener("compositionend", () => { composing = false; sendText(); });
  // the keys are the input's: the window's listeners (the game's own keys) would type them twice;
  // Escape still goes on as the game's back key
  for (const type of ["keydown", "keypress", "keyup"]) {
    input.addEventListener(type, (e) => {
      if (e.key === "Escape") return;
      e.stopPropagation();
      if (type === "keydown" && e.key === "Enter" && !e.isComposing) { e.preventDefault(); done(); }
    });
  }
  // the player closed the keyboard: the edit ends (a window losing the focus keeps the input's)
  input.addEventListener("blur", () => { if (!ownBlur && document.hasFocus()) done(); });
})();
