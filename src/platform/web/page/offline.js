// The site kept for play without a network: the page registers the site's worker
// (worker.js) once the game has drawn its first frame, so that keeping the files does not
// slow that down. A new version of the site installs itself beside the one running and
// waits; the page takes it at a start (the first, or a new game after the last one ended),
// before a day can begin, by handing over to it and loading again. A game in progress
// never reloads.
//
// Browsers keep workers only for pages served over HTTPS or from this computer
// (http://127.0.0.1, http://localhost); elsewhere the game plays as before, from the
// network.
'use strict';

(function (mg) {
  const workers = navigator.serviceWorker;  // none outside a secure context
  let between = true;  // no game runs in the page: before its start, or after it ended

  // A version of the site that takes over while no game runs (by this page's hand, below,
  // or another page's of the site) is taken by loading the page again. One that takes over
  // during a game (the first visit's worker once it has kept the site, or one another page
  // handed over to) changes nothing of it: the page has every file it needs.
  workers?.addEventListener('controllerchange', () => { if (between) location.reload(); });

  // The new version of the site that waits to take over, or null.
  async function waiting() {
    if (!workers?.controller) return null;
    try {
      return (await workers.getRegistration())?.waiting || null;
    } catch {
      return null;
    }
  }
  // For the first start, looked for while the program loads.
  let first = waiting();

  // Resolves when the game may start: at once, unless a new version of the site waits to
  // take over; then the page hands over to it and loads again, and this never resolves.
  async function beforeStart() {
    between = true;
    const next = await (first || waiting());
    first = null;
    if (next && next.state !== 'redundant') {
      await new Promise((resolve) => {
        // A version that fails to take over is dropped by the browser: start this one.
        next.addEventListener('statechange', () => { if (next.state === 'redundant') resolve(); });
        // One that took over by itself meanwhile has already made the page load again.
        if (next.state === 'installed') next.postMessage('take over');
      });
    }
    between = false;
  }

  // The game has drawn its first frame: the worker is registered (again: the browser then
  // looks for a new version of the site).
  function started() {
    if (!workers) return;
    workers.register('worker.js').catch((e) =>
      console.warn(`moguriko: the game cannot be kept for play offline: ${e.message || e}`));
  }

  mg.offline = { beforeStart, started };
})(window.moguriko = window.moguriko || {});
