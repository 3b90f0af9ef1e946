// The site kept for play without a network: the page registers the site's worker
// (worker.js) once the game has drawn its first frame, so that keeping the files does not
// slow that down. A new version of the site installs itself beside the one running and
// takes charge as soon as it has kept every file, but a page goes on with the files it
// has: a game in progress never reloads. The page takes the new version at a start (the
// first, or a new game after the last one ended) by loading again.
//
// Browsers keep workers only for pages served over HTTPS or from this computer
// (http://127.0.0.1, http://localhost); elsewhere the game plays as before, from the
// network.
'use strict';

(function (mg) {
  const workers = navigator.serviceWorker;  // none outside a secure context
  let from = workers?.controller || null;  // the version the page was loaded from
  // A first visit's page was loaded from the network: it is of the version whose worker
  // takes charge first, which kept the same files.
  workers?.addEventListener('controllerchange', () => { from = from || workers.controller; });

  // Resolves when the game may start: at once, unless another version of the site has
  // taken charge since the page was loaded; then the page loads again from it, and this
  // never resolves.
  function beforeStart() {
    if (from && workers.controller !== from) {
      location.reload();
      return new Promise(() => {});
    }
    return Promise.resolve();
  }

  // The game has drawn its first frame: the tab's icon gets its picture, and the worker is
  // registered (again: the browser then looks for a new version of the site). Both come
  // after the first frame, so that nothing of theirs competes with it on a slow network.
  function started() {
    const icon = document.querySelector('link[rel="icon"]');
    if (icon) icon.href = 'icons/32.png';
    if (!workers) return;
    workers.register('worker.js').catch((e) =>
      console.warn(`moguriko: the game cannot be kept for play offline: ${e.message || e}`));
  }

  mg.offline = { beforeStart, started };
})(window.moguriko = window.moguriko || {});
