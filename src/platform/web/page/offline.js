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
    const next = await (first || waiting());
    first = null;
    if (!next) return;
    await new Promise((resolve) => {
      workers.addEventListener('controllerchange', () => location.reload());
      // A version that fails to take over is dropped by the browser: start this one.
      next.addEventListener('statechange', () => { if (next.state === 'redundant') resolve(); });
      next.postMessage('take over');
    });
  }

  // The game has drawn its first frame: the worker is registered, or told to keep the
  // player's files as the page took them this time.
  function started() {
    if (!workers) return;
    workers.register('worker.js')
      .then(() => workers.ready)
      .then((registration) => registration.active?.postMessage('started'))
      .catch((e) => console.warn(`moguriko: the game cannot be kept for play offline: ${e.message || e}`));
  }

  mg.offline = { beforeStart, started };
})(window.moguriko = window.moguriko || {});
