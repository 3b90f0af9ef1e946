// The files beside the page that the game reads at start-up, where a player can replace
// them: the data file, the two sprite sheets and the two fonts.
'use strict';

(function (mg) {
  const NAMES = ['mg-im.dat', 'mg-human.bmp', 'mg-syokuzai.bmp', 'fonts/gothic.ttf', 'fonts/mincho.ttf'];

  // Fetches every file: a list of [name, bytes], or of [name, null, answer] for a file
  // that cannot be fetched, with the server's answer ({ status, statusText }; null when
  // there was none). The server is asked every time (a copy in the cache is checked, not
  // taken), in case the player has replaced a file. (A <link rel="preload"> cannot ask so:
  // a browser answers it from its cache, for hours after a file was last changed, and hands
  // that answer to this request too.) When the server cannot be reached, the copy the
  // site's worker kept is taken (worker.js), if there is one.
  function fetchAll() {
    return Promise.all(NAMES.map((name) =>
      fetch(name, { cache: 'no-cache' })
        .then((r) => (r.ok ? r.arrayBuffer().then((b) => [name, new Uint8Array(b)])
                           : [name, null, { status: r.status, statusText: r.statusText }]),
              () => kept(name))));
  }

  // The worker's copy of a file, or no answer.
  async function kept(name) {
    try {
      const copy = window.caches && await caches.match(name);
      if (copy) return [name, new Uint8Array(await copy.arrayBuffer())];
    } catch { /* the browser keeps nothing for this page */ }
    return [name, null, null];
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

  // The first start's files are asked for as soon as this file runs, early in the page's
  // head, while the rest of the page and the program load.
  let first = location.protocol === 'file:' ? null : fetchAll();

  mg.files = {
    fetchAll,
    problems,
    install,
    first() {
      const files = first || fetchAll();
      first = null;
      return files;
    },
  };
})(window.moguriko = window.moguriko || {});
