// What players get and how they are served it: the players' site holds nothing but the
// game (no test entry point, no test page), and scripts/web.sh says so when its port is
// taken and serves on another; it sends the compressed forms the build wrote beside the
// files to a browser that takes them.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { after, before, test } from 'node:test';

import { launch, serve, SITE, TEST_SITE } from './support.mjs';

const WEB_SH = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../scripts/web.sh');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// The entry points a program of a site offers the page, from a fresh instance of it.
async function entryPoints(root) {
  const site = await serve({}, root);
  const page = await browser.newPage();
  await page.goto(site.url);
  await page.waitForFunction(() => document.body.dataset.state !== 'loading');
  const names = await page.evaluate(async () => {
    const m = await createMoguriko({ canvas: document.createElement('canvas') });
    return Object.keys(m).filter((k) => /^_mg_/.test(k)).sort();
  });
  await page.close();
  await site.close();
  return names;
}

test('the players\' site holds no test entry point; the test site does', async () => {
  const game = ['_mg_dialog_closed', '_mg_pad', '_mg_pad_gone', '_mg_press', '_mg_session_new', '_mg_start',
                '_mg_watch', '_mg_watch_speed', '_mg_watch_stop', '_mg_watch_top_speed', '_mg_whole_face'];
  assert.deepEqual(await entryPoints(SITE), game);
  const testing = await entryPoints(TEST_SITE);
  assert.deepEqual(testing.filter((n) => !n.startsWith('_mg_test_')), game);
  assert.ok(testing.includes('_mg_test_state'), testing.join(' '));

  assert.equal(fs.existsSync(path.join(SITE, 'test.js')), false);
  assert.doesNotMatch(fs.readFileSync(path.join(SITE, 'index.html'), 'utf8'), /test\.js/);
  for (const file of ['moguriko.js', 'moguriko.wasm'])
    assert.equal(fs.readFileSync(path.join(SITE, file)).includes('mg_test'), false, file);
});

// Runs `scripts/web.sh --serve` with MG_WEB_PORT set to `port` (unset when undefined)
// until it says where it serves or ends; what it said.
function webSh(port) {
  const env = { ...process.env };
  delete env.MG_WEB_PORT;
  if (port !== undefined) env.MG_WEB_PORT = String(port);
  return new Promise((resolve, reject) => {
    const child = spawn(WEB_SH, ['--serve'], { env });
    let out = '';
    const said = (chunk) => {
      out += chunk;
      const url = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (url) resolve({ out, url: url[0], child });
    };
    child.stdout.on('data', said);
    child.stderr.on('data', said);
    child.on('error', reject);
    child.on('exit', (code) => resolve({ out, code }));
  });
}

// Holds a port of 127.0.0.1 (taken by whatever else there is, when it is taken already).
function hold(port) {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.once('error', () => resolve({ port, close: async () => {} }));
    server.listen(port, '127.0.0.1', () => resolve({ port: server.address().port, close: () => new Promise((r) => server.close(r)) }));
  });
}

test('scripts/web.sh with its port taken says so, and names MG_WEB_PORT', async () => {
  const taken = await hold(0);
  const picked = await webSh(taken.port);
  assert.equal(picked.code, 1);
  assert.match(picked.out, new RegExp(`port ${taken.port} is taken.*MG_WEB_PORT`));
  await taken.close();

  // Its own port taken, it serves the site on a free one and says which.
  const own = await hold(8000);
  const moved = await webSh();
  try {
    assert.match(moved.out, /port 8000 is taken.*MG_WEB_PORT/);
    assert.ok(moved.url && !moved.url.endsWith(':8000/'), moved.out);
    const index = await fetch(moved.url);
    assert.equal(index.status, 200);
    assert.match(await index.text(), /<canvas id="canvas"/);
  } finally {
    moved.child?.kill('SIGINT');
    await own.close();
  }
});

// The bytes of one answer of a server to a GET with the given Accept-Encoding, untouched.
function get(url, acceptEncoding) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: acceptEncoding === null ? {} : { 'accept-encoding': acceptEncoding } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (b) => b };

test('scripts/web.sh sends the compressed forms the build wrote by Accept-Encoding, and the page runs and installs from them', async () => {
  // Every file a player's first frame needs has both forms, each smaller than the file.
  for (const file of ['index.html', 'page-scripts.js', 'moguriko.js', 'moguriko.wasm', 'page.css', 'mg-im.dat', 'mg-human.bmp',
                      'fonts/gothic-first.ttf', 'fonts/gothic.ttf', 'worker.js'])
    for (const form of ['.br', '.gz'])
      assert.ok(fs.statSync(path.join(SITE, file + form)).size < fs.statSync(path.join(SITE, file)).size, file + form);
  assert.equal(fs.existsSync(path.join(SITE, 'icons/32.png.br')), false, 'a PNG is compressed already');

  const served = await webSh(0);
  try {
    // [file, Accept-Encoding (null: none sent), the coding sent, its type]
    const cases = [
      ['moguriko.wasm', 'gzip, deflate, br', 'br', 'application/wasm'],
      ['moguriko.wasm', 'gzip', 'gzip', 'application/wasm'],
      ['moguriko.wasm', 'br;q=0, gzip;q=0.5', 'gzip', 'application/wasm'],
      ['moguriko.wasm', '*', 'br', 'application/wasm'],
      ['moguriko.wasm', 'identity', 'none', 'application/wasm'],
      ['moguriko.wasm', null, 'none', 'application/wasm'],
      ['', 'br', 'br', 'text/html; charset=utf-8'],
      ['fonts/gothic-first.ttf', 'gzip, br', 'br', 'font/ttf'],
      ['icons/32.png', 'br, gzip', 'none', 'image/png'],
    ];
    for (const [file, accept, coding, type] of cases) {
      const what = `${file || '/'} for ${accept}`;
      const r = await get(served.url + file, accept);
      assert.equal(r.status, 200, what);
      assert.equal(r.headers['content-encoding'] || 'none', coding, what);
      assert.equal(r.headers['content-type'], type, what);
      assert.equal(r.headers.vary, 'Accept-Encoding', what);
      assert.ok(decode[coding](r.body).equals(fs.readFileSync(path.join(SITE, file || 'index.html'))), what);
    }

    // Chromium takes the forms, and the worker, which checks each file's hash, keeps the site.
    const context = await browser.newContext();
    const page = await context.newPage();
    const codings = {};
    page.on('response', (r) => { codings[new URL(r.url()).pathname] = r.headers()['content-encoding']; });
    await page.goto(served.url);
    await page.waitForFunction(() => document.body.dataset.state === 'running');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    assert.equal(codings['/moguriko.wasm'], 'br');
    assert.equal(codings['/fonts/gothic-first.ttf'], 'br');
    await context.close();
  } finally {
    served.child?.kill('SIGINT');
  }
});
