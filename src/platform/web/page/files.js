// The files beside the page that the game reads, where a player can replace them: the
// data file, the two sprite sheets and the fonts. The game starts on the first Gothic
// (gothic-first.ttf, the characters the game draws with the shipped data file: a tenth of
// a megabyte where the whole face is one and a half); the page fetches the whole Gothic
// after the first frame, or before the start when the data file needs more (page.js).
// The program too is asked for here, and compiled while it arrives.
'use strict';

(function (mg) {
  const NAMES = ['mg-im.dat', 'mg-human.bmp', 'mg-syokuzai.bmp', 'fonts/gothic-first.ttf', 'fonts/mincho.ttf'];
  const WHOLE = 'fonts/gothic.ttf';

  // The copies of the files the game last started with, in the browser's Cache Storage,
  // for a start when the server cannot be reached. The site's worker (worker.js) keeps the
  // rest of the site and leaves these to the page.
  const COPIES = 'moguriko-players-files';

  // Fetches every file: a list of [name, bytes], or of [name, null, answer] for a file
  // that cannot be fetched, with the server's answer ({ status, statusText }; null when
  // there was none). The server is asked every time (a copy in the cache is checked, not
  // taken), in case the player has replaced a file. (A <link rel="preload"> cannot ask so:
  // a browser answers it from its cache, for hours after a file was last changed, and hands
  // that answer to this request too.) Only when the server cannot be reached is the copy
  // kept at the last start taken, if there is one.
  function fetchAll() {
    return Promise.all(NAMES.map(fetchOne));
  }

  function fetchOne(name) {
    return fetch(name, { cache: 'no-cache' })
      .then((r) => (r.ok ? r.arrayBuffer().then((b) => [name, new Uint8Array(b)])
                         : [name, null, { status: r.status, statusText: r.statusText }]),
            () => kept(name));
  }

  // The whole Gothic, as fetchAll gives a file; asked for once, and again after a failure.
  let whole = null;
  function fetchWhole() {
    whole = whole || fetchOne(WHOLE).then((file) => {
      if (!file[1]) whole = null;
      return file;
    });
    return whole;
  }

  // The copy kept of a file, or no answer.
  async function kept(name) {
    try {
      const copy = await caches.match(name, { cacheName: COPIES });
      if (copy) return [name, new Uint8Array(await copy.arrayBuffer())];
    } catch { /* no Cache Storage here (not a secure context), or nothing kept */ }
    return [name, null, null];
  }

  const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

  // Keeps a copy of each file the game has started with, writing only those that differ
  // from the copy kept. A copy that cannot be kept (no Cache Storage outside a secure
  // context, the browser's storage full) only means no play without the server.
  async function keep(files) {
    try {
      const cache = await caches.open(COPIES);
      for (const [name, bytes] of files) {
        const copy = await cache.match(name);
        if (copy && same(new Uint8Array(await copy.arrayBuffer()), bytes)) continue;
        await cache.put(name, new Response(bytes));
      }
    } catch (e) {
      console.warn(`moguriko: the game's files cannot be kept for play offline: ${e.message || e}`);
    }
  }

  // What went wrong with the files, as the player reads it (status.js): one message for
  // each file that could not be fetched.
  function problems(files) {
    return files.filter(([, bytes]) => !bytes)
      .map(([name, , answer]) => (answer ? mg.status.http(name, answer) : mg.status.unreachable(name)));
  }

  // Puts the files in the program's file system, in place of those of a last start.
  function install(FS, files) {
    if (!FS.analyzePath('/fonts').exists) FS.mkdir('/fonts');
    for (const [name, bytes] of files) {
      if (FS.analyzePath('/' + name).exists) FS.unlink('/' + name);
      FS.writeFile('/' + name, bytes);
    }
  }

  // The program, asked for and compiled while it arrives, as soon as this file runs, so that
  // it is ready when page.js instantiates it rather than compiled only then, once every
  // script has loaded. What the page needs to say when it cannot: { module }, { response }
  // for a failed request ({ status, statusText }) or { unreachable }. A server that does not
  // call it application/wasm has it compiled from its bytes.
  function compileProgram() {
    return fetch('moguriko.wasm', { credentials: 'same-origin' }).then(async (r) => {
      if (!r.ok) return { response: { status: r.status, statusText: r.statusText } };
      const copy = r.clone();
      try {
        return { module: await WebAssembly.compileStreaming(r) };
      } catch {
        return { module: await WebAssembly.compile(await copy.arrayBuffer()) };
      }
    }, () => ({ unreachable: true }));
  }

  // The first start's files and the program are asked for as soon as this file runs, early
  // in the page's head, while the rest of the page loads.
  const served = location.protocol !== 'file:';
  let first = served ? fetchAll() : null;
  const program = served && typeof WebAssembly === 'object' ? compileProgram() : null;

  mg.files = {
    fetchAll,
    whole: fetchWhole,
    problems,
    install,
    keep,
    first() {
      const files = first || fetchAll();
      first = null;
      return files;
    },
    program: () => program,
  };
})(window.moguriko = window.moguriko || {});
