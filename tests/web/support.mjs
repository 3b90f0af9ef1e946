// Shared by the browser's end-to-end tests: the site served by a small server of their
// own (with files spoiled or missing on request, or not answering at all), Debian's
// Chromium driven through playwright-core, waiting for a condition, and the canvas's
// pixels.
//
// MG_SITE_DIR        the players' site (default: build-web/site of this checkout); the
//                    test site (the same page with the test program and test.js, whose
//                    window.mgTest the tests read) is test-site beside it
// MG_NATIVE_BUILD_DIR the desktop build with render, sjis_table and font_compare (default: build/)
// MG_WEB_TEST_DIR    where `npm ci` installed playwright-core (default: this folder)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const SITE = path.resolve(process.env.MG_SITE_DIR || path.resolve(here, '../../build-web/site'));
export const TEST_SITE = path.join(path.dirname(SITE), 'test-site');
export const NATIVE = process.env.MG_NATIVE_BUILD_DIR || path.resolve(here, '../../build');
const modules = path.resolve(process.env.MG_WEB_TEST_DIR || here);
const { chromium } = createRequire(path.join(modules, 'package.json'))('playwright-core');

export const W = 656, H = 416;  // the canvas: the client area
export const AREA = 10;         // the drawing area starts at (10, 10)
// The title's logo: its box on the canvas, its colour, and as many pixels of it as show it
// grown.
export const LOGO = [AREA + 120, AREA + 8, AREA + 520, AREA + 140];
export const RED = [255, 0, 0];
export const GROWN = 2000;

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves a site (the test site unless told) on a free port of 127.0.0.1. `files` replaces
// files by their path in the site ('mg-im.dat'): a Buffer is served instead, null is
// missing (404), and a promise of either holds the answer back until it resolves. Every answer says not to keep it, unless `dated`: then the server
// answers as a plain static server does (as scripts/web.sh's does), with each file's time
// as Last-Modified, nothing about keeping it, and 304 to a request whose copy is as new,
// so that browsers keep what it serves by their own rules. The names asked for are in
// `requests`; while `offline` is set the server drops every connection unanswered, like a
// server that cannot be reached.
export async function serve(files = {}, root = TEST_SITE, { dated = false } = {}) {
  const requests = [], sockets = new Set();
  let down = false;
  const server = http.createServer((req, res) => {
    if (down) return req.socket.destroy();
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname).replace(/^\/+/, '') || 'index.html';
    requests.push(name);
    const send = (status, body, type, headers = { 'cache-control': 'no-store' }) => {
      res.writeHead(status, { 'content-type': type || 'application/octet-stream', ...headers });
      res.end(body);
    };
    if (name in files) {
      return Promise.resolve(files[name]).then((body) =>
        (body === null ? send(404, 'not found') : send(200, body, TYPES[path.extname(name)])));
    }
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep)) return send(403, 'forbidden');
    fs.readFile(file, (err, body) => {
      if (err) return send(404, 'not found');
      if (!dated) return send(200, body, TYPES[path.extname(name)]);
      const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
      const since = Date.parse(req.headers['if-modified-since'] || '');
      if (since >= modified.getTime()) return send(304, undefined, undefined, {});
      send(200, body, TYPES[path.extname(name)], { 'last-modified': modified.toUTCString() });
    });
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    files,
    requests,
    get offline() { return down; },
    // Stops answering at once: connections a browser keeps open are dropped too.
    set offline(on) {
      down = on;
      if (on) for (const socket of sockets) socket.destroy();
    },
    close: () => {
      for (const socket of sockets) socket.destroy();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

// Debian's Chromium, headless, with a fresh profile of its own (playwright makes one for
// every launch); playwright-core never downloads a browser.
const CHROMIUM = {
  executablePath: process.env.MG_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
         '--disable-component-update', '--no-first-run', '--disable-sync'],
};
export function launch() {
  return chromium.launch(CHROMIUM);
}

// Chromium with a profile kept in `dir`, as a player's is: a browser context, not an
// off-the-record one (which offers no installing).
export function launchProfile(dir, options = {}) {
  return chromium.launchPersistentContext(dir, { ...CHROMIUM, ...options });
}

// Chromium and the test site as every test file starts them before its tests, and stops
// them.
export async function start() {
  return { browser: await launch(), site: await serve() };
}
export async function stop(browser, site) {
  await browser?.close();
  await site?.close();
}

// Opens the page in a new page of the browser (1000 x 700 unless `options` say otherwise)
// or of a browser context, and waits until the game has started (or failed to).
export async function open(target, url, options = {}) {
  const page = 'newContext' in target ? await target.newPage({ viewport: { width: 1000, height: 700 }, ...options })
                                      : await target.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state !== 'loading');
  return page;
}

export const state = (page) => page.evaluate(() => document.body.dataset.state);

// The next animation frame of the page.
export const frame = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));

// Calls `look` until it gives something true, and gives that; between two looks, awaits
// `pause()` (50 ms unless told). Fails after `within` milliseconds, naming `what`. Every
// wait of the tests for a condition is one of these.
export async function poll(what, look, { within = 10000, pause = () => new Promise((r) => setTimeout(r, 50)) } = {}) {
  const deadline = Date.now() + within;
  for (;;) {
    const v = await look();
    if (v) return v;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await pause();
  }
}

// Waits until `f` gives something true, looking once a frame of the page; gives it. Fails
// after 10 seconds, naming `what`.
export const eventually = (page, what, f) => poll(what, f, { pause: () => frame(page) });

// What the test program has seen (test.js): phase, hour, the cook, keys, events, beeps.
export const seen = (page) => page.evaluate(() => mgTest.state());

// How many pixels of a client rectangle [x0, x1] x [y0, y1] have the colour (r, g, b).
export function count(page, x0, y0, x1, y1, rgb) {
  return page.evaluate(([x0, y0, x1, y1, rgb]) => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(x0, y0, x1 - x0 + 1, y1 - y0 + 1).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) n += d[i] === rgb[0] && d[i + 1] === rgb[1] && d[i + 2] === rgb[2];
    return n;
  }, [x0, y0, x1, y1, rgb]);
}

// Compares a client rectangle of the canvas with the same rectangle of a picture of the
// whole client area (a PNG file or its bytes), or of the client area as the screen shows
// it at a whole scale, every canvas pixel a block of scale x scale; null when they are
// equal, else the number of differing picture pixels and the first of them.
export function compare(page, png, rect = [0, 0, W - 1, H - 1], scale = 1) {
  const bytes = Buffer.isBuffer(png) ? png : fs.readFileSync(png);
  const url = 'data:image/png;base64,' + bytes.toString('base64');
  return page.evaluate(async ([url, [x0, y0, x1, y1], s]) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    const off = document.createElement('canvas');
    off.width = img.width;
    off.height = img.height;
    const octx = off.getContext('2d');
    octx.drawImage(img, 0, 0);
    const w = x1 - x0 + 1, h = y1 - y0 + 1;
    const want = octx.getImageData(x0 * s, y0 * s, w * s, h * s).data;
    const got = document.getElementById('canvas').getContext('2d').getImageData(x0, y0, w, h).data;
    let n = 0, first = null;
    for (let i = 0; i < want.length; i += 4) {
      const px = (i / 4) % (w * s), py = Math.floor(i / 4 / (w * s));
      const j = (Math.floor(py / s) * w + Math.floor(px / s)) * 4;
      if (want[i] !== got[j] || want[i + 1] !== got[j + 1] || want[i + 2] !== got[j + 2]) {
        if (!first) first = { x: x0 + Math.floor(px / s), y: y0 + Math.floor(py / s),
                              shows: [got[j], got[j + 1], got[j + 2]], expected: [want[i], want[i + 1], want[i + 2]] };
        ++n;
      }
    }
    return n === 0 ? null : { differing: n, first };
  }, [url, rect, scale]);
}

// Runs a program of the desktop build; its standard output.
export function native(program, args = [], options = {}) {
  const exe = path.join(NATIVE, program);
  if (!fs.existsSync(exe)) throw new Error(`${exe} is missing: build the desktop game first (scripts/test.sh does)`);
  const r = spawnSync(exe, args, { encoding: 'utf8', maxBuffer: 64 << 20, ...options });
  if (r.status !== 0) throw new Error(`${program} ${args.join(' ')} failed: ${r.stderr}`);
  return r.stdout;
}

export function tempDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'moguriko-web-'));
}
