// Game controllers through the Gamepad API. A controller with the standard layout (the
// browser knows most pads by it) is looked at once a frame while one is connected, and
// the game turns what it sees into keys (mg_pad: the desktop's mapping, dead zone and
// one press per push). With none connected nothing runs: the browser's gamepadconnected
// event starts the looking.
'use strict';

(function (mg) {
  const BUTTONS = 16;  // the standard layout's buttons up to the d-pad
  let known = new Set();  // the indices of the controllers looked at last time
  let looking = false;

  // Hands every standard controller's buttons and left stick to the game and forgets the
  // ones that are gone; whether any is left.
  function look() {
    const seen = new Set();
    for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
      if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
      seen.add(pad.index);
      let held = 0;
      for (let i = 0; i < Math.min(BUTTONS, pad.buttons.length); ++i) if (pad.buttons[i].pressed) held |= 1 << i;
      mg.pad(pad.index, held, pad.axes[0] || 0, pad.axes[1] || 0);
    }
    for (const index of known) if (!seen.has(index)) mg.padGone(index);
    known = seen;
    return seen.size > 0;
  }

  function frame() {
    looking = look();
    if (looking) requestAnimationFrame(frame);
  }

  function wake() {
    if (looking) return;
    looking = true;
    requestAnimationFrame(frame);
  }

  window.addEventListener('gamepadconnected', wake);
  window.addEventListener('gamepaddisconnected', wake);  // one more look forgets it
  mg.gamepads = { wake };
})(window.moguriko = window.moguriko || {});
