// The page around the game: it fetches the data file, the sheets and the fonts into the
// program's file system, starts the game, shows its canvas at a whole-number scale, its
// message boxes as dialogs, its beep through Web Audio, and says when it has ended. The
// game itself (moguriko.wasm) takes the keys and runs its timers.
'use strict';

(function () {
  const W = 656, H = 416;  // the canvas: the window's client area, pixel for pixel
  // Beside the page, so that a player can replace them.
  const FILES = ['mg-im.dat', 'mg-human.bmp', 'mg-syokuzai.bmp', 'fonts/gothic.ttf', 'fonts/mincho.ttf'];
  const TONE = {pitch: 880, length: 0.120, fade: 0.008, volume: 0.25};  // as the desktop's beep

  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const box = $('box');
  let game = null;     // the program (moguriko.js)
  let session = 0;     // its session
  let audio = null;    // the Web Audio context, made at the first key or touch

  function setState(state) { document.body.dataset.state = state; }

  // ---- files ------------------------------------------------------------------------------

  // Each file's bytes, or null when it cannot be fetched: the game then says which file
  // it cannot open, as the desktop game does for a missing file. The server is asked
  // every time (a copy in the cache is checked, not taken), in case the player has
  // replaced a file.
  function fetchFiles() {
    return Promise.all(FILES.map((name) =>
      fetch(name, {cache: 'no-cache'})
        .then((r) => {
          if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
          return r.arrayBuffer();
        })
        .then((b) => [name, new Uint8Array(b)],
              (e) => { console.warn('moguriko: ' + name + ': ' + e.message); return [name, null]; })));
  }

  function install(files) {
    const FS = game.FS;
    if (!FS.analyzePath('/fonts').exists) FS.mkdir('/fonts');
    for (const [name, bytes] of files) {
      if (FS.analyzePath('/' + name).exists) FS.unlink('/' + name);
      if (bytes) FS.writeFile('/' + name, bytes);
    }
  }

  async function start(files) {
    setState('loading');
    $('status').hidden = false;
    install(await files);
    mark('moguriko-files');
    game._mg_start(session);
  }

  // Moments of the first start, for bench/web/perf.mjs.
  function mark(name) {
    if (!performance.getEntriesByName(name).length) performance.mark(name);
  }

  // ---- what the game asks of the page -------------------------------------------------------

  function started() {
    $('status').hidden = true;
    setState('running');
    mark('moguriko-first-frame');
  }

  // A modal box with one OK button, as the desktop shows it. The game waits for it.
  function message(text, caption, critical) {
    $('status').hidden = true;
    $('box-caption').textContent = caption;
    $('box-text').textContent = text;
    box.classList.toggle('critical', critical);
    setState('dialog');
    box.showModal();
    $('box-ok').focus();
  }

  box.addEventListener('close', () => {
    setState('running');
    game._mg_dialog_closed(session);
  });

  // A page cannot close its tab: it says the game has ended and offers a new start.
  function ended(failed) {
    $('game').hidden = true;
    $('ended-text').textContent = failed
      ? 'ゲームを始められませんでした。 The game could not start.'
      : 'ゲームは終わりました。 The game has ended.';
    $('ended').hidden = false;
    setState(failed ? 'failed' : 'ended');
    $('again').focus();
  }

  $('again').addEventListener('click', () => {
    $('ended').hidden = true;
    $('game').hidden = false;
    layout();
    start(fetchFiles());
  });

  function unlockAudio() {
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume();
  }
  window.addEventListener('keydown', unlockAudio, true);

  function beep() {
    if (!audio || audio.state !== 'running') return;
    const t = audio.currentTime, end = t + TONE.length;
    const osc = audio.createOscillator();
    const gain = audio.createGain();
    osc.frequency.value = TONE.pitch;
    gain.gain.setValueAtTime(0, t);
    gain.gain.linearRampToValueAtTime(TONE.volume, t + TONE.fade);
    gain.gain.setValueAtTime(TONE.volume, end - TONE.fade);
    gain.gain.linearRampToValueAtTime(0, end);
    osc.connect(gain).connect(audio.destination);
    osc.start(t);
    osc.stop(end);
  }

  // ---- the picture: the largest whole-number scale that fits, in device pixels -------------

  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const fullscreen = document.fullscreenElement != null;
    const chrome = fullscreen ? 0 : $('bar').offsetHeight + ($('pad').hidden ? 0 : $('pad').offsetHeight) + 24;
    const room = fullscreen ? 0 : 24;
    // The layout viewport: on a phone window.innerWidth grows with a page that is too
    // wide for it, the picture included.
    const view = document.documentElement;
    const fit = Math.min((view.clientWidth - room) * dpr / W, (view.clientHeight - chrome) * dpr / H);
    const scale = Math.max(1, Math.floor(fit + 1e-6));
    canvas.style.width = (W * scale / dpr) + 'px';
    canvas.style.height = (H * scale / dpr) + 'px';
    canvas.dataset.scale = scale;
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  // A zoom or a move to another screen changes the device pixel ratio.
  (function watchRatio() {
    matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
      .addEventListener('change', () => { layout(); watchRatio(); }, {once: true});
  })();

  $('fullscreen').addEventListener('click', () => {
    $('fullscreen').blur();  // Space is the game's, not the button's
    if (document.fullscreenElement) document.exitFullscreen();
    else $('game').requestFullscreen().catch((e) => console.warn('moguriko: fullscreen: ' + e.message));
  });
  if (!document.fullscreenEnabled) $('fullscreen').hidden = true;

  // ---- the on-screen keys of a touch screen ---------------------------------------------------

  if (matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0) {
    $('pad').hidden = false;
    for (const key of $('pad').querySelectorAll('button')) {
      key.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        unlockAudio();
        if (game) game._mg_press(session, Number(key.dataset.vk));
      });
    }
  }

  // ---- the test interface, only when the address asks for it (?test) --------------------------

  function testInterface() {
    const text = (ptr) => (ptr ? game.UTF8ToString(ptr) : null);
    const withStrings = (list, f) => {
      const ptrs = list.map((s) => {
        const n = game.lengthBytesUTF8(s) + 1;
        const p = game._malloc(n);
        game.stringToUTF8(s, p, n);
        return p;
      });
      try { return f(...ptrs); } finally { ptrs.forEach((p) => game._free(p)); }
    };
    return {
      // Starts the game afresh with a seed and a script (src/driver/script.h) on virtual
      // time; null, or what went wrong.
      play: (seed, script) => withStrings([script], (p) => text(game._mg_test_play(session, seed, p))),
      // Plays up to the next picture and shows it; its name, or null at the end.
      step: () => text(game._mg_test_step(session)),
      state: () => JSON.parse(text(game._mg_test_state(session))),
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
      // Fetches the original fonts and draws every character of the page's own with both.
      compareFonts: async (gothicUrl, minchoUrl) => {
        const FS = game.FS;
        if (!FS.analyzePath('/original').exists) FS.mkdir('/original');
        const paths = ['/original/gothic.ttf', '/original/mincho.ttf'];
        for (const [url, path] of [[gothicUrl, paths[0]], [minchoUrl, paths[1]]])
          FS.writeFile(path, new Uint8Array(await (await fetch(url)).arrayBuffer()));
        return JSON.parse(withStrings(paths, (g, m) => text(game._mg_test_compare_fonts(session, g, m))));
      },
    };
  }

  // ---- start ------------------------------------------------------------------------------------

  layout();
  const files = fetchFiles();  // while the program compiles
  createMoguriko({
    canvas: canvas,
    // Made now, while the program compiles, rather than at the first frame.
    canvasContext: canvas.getContext('2d', {alpha: false}),
    onStarted: started,
    onMessage: message,
    onEnded: ended,
    onBeep: beep,
    printErr: (s) => console.error(s),
  }).then((m) => {
    game = m;
    mark('moguriko-program');
    session = game._mg_session_new();
    if (new URLSearchParams(location.search).has('test')) window.mgTest = testInterface();
    start(files);
  }, (e) => {
    $('status').textContent = 'ゲームを読み込めませんでした。 The game could not be loaded: ' + e;
    setState('failed');
  });
})();
