// The test site's window.mgTest, over the test program's entry points (test_api.cpp): what
// the page delivered to the game, a script played on virtual time, the page's Shift-JIS
// decoder; and the errors on the page. The players' site has neither this file nor those entry points.
'use strict';

// What went wrong on the page from here on: every engine's tests can read it, also where the
// driver reports no errors of the page.
const pageErrors = [];
window.addEventListener('error', (e) => pageErrors.push(e.message));
window.addEventListener('unhandledrejection', (e) => pageErrors.push(String(e.reason)));

document.addEventListener('moguriko:program', (e) => {
  const { game, session } = e.detail;
  const record = game._mg_test_attach(session);
  const text = (ptr) => (ptr ? game.UTF8ToString(ptr) : null);
  const withString = (s, f) => {
    const n = game.lengthBytesUTF8(s) + 1;
    const p = game._malloc(n);
    game.stringToUTF8(s, p, n);
    try { return f(p); } finally { game._free(p); }
  };
  window.mgTest = {
    errors: () => pageErrors.slice(),
    // Starts the game afresh with a seed and a script (src/driver/script.h) on virtual
    // time; null, or what went wrong.
    play: (seed, script) => withString(script, (p) => text(game._mg_test_play(session, record, seed, p))),
    // Plays up to the next picture and shows it; its name, or null at the end.
    step: () => text(game._mg_test_step(session, record)),
    // A played day runs `factor` times faster from now on, a new start included.
    hurry: (factor) => game._mg_test_hurry(session, factor),
    // The game's phase, hour, the cook's place (column, row) and pending walk (0 for none:
    // he takes a key); since the page loaded, the keys delivered (the last 64), the
    // TmrSystem events fired on the page's clock and the most of them in one wake-up, and
    // the beeps sounded.
    state: () => JSON.parse(text(game._mg_test_state(session, record))),
    // The game's Shift-JIS decoder on each of a list of byte sequences: the code points,
    // or null where it refuses them.
    decode: (sequences) => {
      const p = game._malloc(64);
      try {
        return sequences.map((bytes) => {
          game.HEAPU8.set(bytes, p);
          const n = game._mg_test_decode(p, bytes.length, p + 16);
          return n < 0 ? null : Array.from(game.HEAPU32.subarray((p + 16) / 4, (p + 16) / 4 + n));
        });
      } finally { game._free(p); }
    },
  };
});
