// The site's service worker: after the first visit the game plays without a network.
//
// It keeps every file of the site in a cache of this version's own, each checked against the
// hash the build listed (site_worker.cmake writes the list below into the site's worker.js),
// and answers the page from it. A site with any file changed has a worker that differs; the
// browser installs it beside the running one, and once it has kept every file it takes
// charge at once: a page running a game goes on with the files it has, and takes the new
// version at its next start (offline.js), never during a day. (A page that handed over to a
// waiting version at its start was at times left waiting by Chromium for more than 45
// seconds: a fetch of the page's that reaches the old worker while the new one activates
// holds the activation back.)
//
// The player's files (the data file, the two sprite sheets and the fonts, which a
// player may replace on the server) are not in the list: the page asks the server for them
// at every start and keeps its own copies for when it cannot be reached (files.js).
// Requests for anything the site does not list go to the network untouched, and the worker
// keeps nothing of the page's own (its settings, its days).
'use strict';

const VERSION = '@MG_SITE_VERSION@';
const FILES = {@MG_SITE_FILES@
};

const SITE_CACHE = 'moguriko-site-';  // + the version: the site's files
const KEPT = SITE_CACHE + VERSION;
const HASH = 'x-moguriko-sha256';    // the content's hash, on each kept answer

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
const sha256 = async (bytes) => hex(await crypto.subtle.digest('SHA-256', bytes));

// The file of this version a request asks for ('index.html' for the site's own address),
// or null for anything else.
function siteFile(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = decodeURIComponent(url.pathname.slice(scope.pathname.length)) || 'index.html';
  return name in FILES ? name : null;
}

// The file as this version has it: a copy kept by an earlier version when its content is
// the same, else from the server, asked past the browser's cache; refused unless its
// content has the listed hash.
async function versioned(name) {
  const hash = FILES[name];
  for (const cache of await caches.keys()) {
    if (!cache.startsWith(SITE_CACHE)) continue;
    const kept = await (await caches.open(cache)).match(name);
    if (kept && kept.headers.get(HASH) === hash) return kept;
  }
  const answer = await fetch(name, { cache: 'no-cache' });
  if (!answer.ok) throw new Error(`${name}: the server answered ${answer.status}`);
  const body = await answer.arrayBuffer();
  if (await sha256(body) !== hash) throw new Error(`${name} on the server is not the one this version lists`);
  const headers = new Headers(answer.headers);
  headers.set(HASH, hash);
  return new Response(body, { status: 200, statusText: answer.statusText, headers });
}

// A new version: every file of the site into its cache, or nothing (the install fails, and
// the browser tries again at a later visit); then it takes charge.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const answers = await Promise.all(Object.keys(FILES).map(async (name) => [name, await versioned(name)]));
    const cache = await caches.open(KEPT);
    await Promise.all(answers.map(([name, answer]) => cache.put(name, answer)));
    await self.skipWaiting();
  })());
});

// The version in charge lets go of those before it, and answers every page of the site.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const cache of await caches.keys())
      if (cache.startsWith(SITE_CACHE) && cache !== KEPT) await caches.delete(cache);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const name = siteFile(event.request);
  if (!name) return;
  event.respondWith((async () => (await caches.match(name, { cacheName: KEPT })) || fetch(event.request))());
});
