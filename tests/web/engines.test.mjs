// What a player meets, in each browser engine players bring (MG_WEB_ENGINE: chromium,
// firefox or webkit, driven through engines.mjs): the game starts and its keys play, the
// beep included; a phone held sideways and upright shows the picture with its keys, each
// of which plays; after the first visit the game plays with the server out of reach; a
// file the server does not have is named in words a player reads, and trying again once
// it is back starts the game.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { checkKeys, readable, shown, status } from './checks.mjs';
import { engine } from './engines.mjs';
import { count, eventually, GROWN, LOGO, RED, serve } from './support.mjs';

const NAME = process.env.MG_WEB_ENGINE || 'chromium';

let browser, site;
before(async () => {
  browser = await engine(NAME);
  site = await serve();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

// Opens `url` in a page of its own for `body`, and closes it after; a failing body leaves
// what the page showed in failures/ of the tests' folder (MG_WEB_TEST_DIR).
async function play(t, url, options, body) {
  const page = await browser.open(url, options);
  try {
    await body(page);
  } catch (e) {
    const dir = path.join(process.env.MG_WEB_TEST_DIR || '.', 'failures');
    fs.mkdirSync(dir, { recursive: true });
    await page.screenshot(path.join(dir, t.name.replace(/[^\w]+/g, '-') + '.png')).catch(() => {});
    throw e;
  } finally {
    await page.close().catch(() => {});
  }
}

const running = () => document.body.dataset.state === 'running';
const seen = (page) => page.evaluate(() => mgTest.state());
const grown = (page) => eventually(page, 'the logo to grow', async () => (await count(page, ...LOGO, RED)) > GROWN);

test(`${NAME}: the game starts, and its keys play`, (t) => play(t, site.url, {}, async (page) => {
  await page.until('the game to start', running);
  await grown(page);
  await page.press('Space');
  await page.until('the shop to open', () => mgTest.state().phase === 1);
  // The cook in the aisle at row 1: up to row 0, then up against the edge, which the game
  // refuses with a beep; then left to the panel of row 0.
  await page.press('ArrowUp');
  await page.until('the cook to reach row 0', () => mgTest.state().cook[1] === 0 && mgTest.state().action === 0);
  await page.press('ArrowUp');
  await page.until('the beep', () => mgTest.state().beeps === 1);
  await page.press('ArrowLeft');
  await page.until('the cook to step to the panel', () => mgTest.state().cook[0] === 0);
  assert.deepEqual((await seen(page)).keys, [32, 38, 38, 37]);
  assert.deepEqual(await page.evaluate(() => mgTest.errors()), []);
}));

// Phones by the CSS pixels of their screen, each held both ways, at three device pixels to
// one (as far as each engine can make one: engines.mjs).
const phones = [
  ['held sideways', { width: 844, height: 390 }, 'sideways'],
  ['held upright', { width: 430, height: 932 }, 'upright'],
];

for (const [how, size, layout] of phones) {
  test(`${NAME}: a phone ${how} shows the picture with its keys, and each key plays`, (t) => play(t, site.url, { ...size, scale: 3, touch: true }, async (page) => {
    await page.until('the game to start', running);
    await page.touch();
    await page.until(`the ${layout} layout`, (kind) => document.body.dataset.layout === kind, layout);
    const s = await shown(page);
    const what = `${NAME}, ${s.view.w} x ${s.view.h} at ${s.dpr}`;
    t.diagnostic(`${what}: the picture ${s.picture.w} x ${s.picture.h} (${s.id})`);
    checkKeys(s, what);
    assert.ok(s.picture.x >= 0 && s.picture.y >= 0 && s.picture.x + s.picture.w <= s.view.w &&
              s.picture.y + s.picture.h <= s.view.h, `${what}: the picture is off the screen`);
    assert.ok(s.picture.w >= s.view.w / 2, `${what}: the picture is ${s.picture.w} wide`);

    await page.tap('.keys .space');
    await page.until('the shop to open', () => mgTest.state().phase === 1);
    for (const k of ['up', 'left', 'right', 'down', 'esc']) await page.tap(`.keys .${k}`);
    await page.until('every key', () => mgTest.state().keys.length === 6);
    assert.deepEqual((await seen(page)).keys, [32, 38, 37, 39, 40, 27]);
    assert.deepEqual(await page.evaluate(() => mgTest.errors()), []);
  }));
}

test(`${NAME}: after the first visit the game plays with the server out of reach`, async (t) => {
  const own = await serve();
  try {
    await play(t, own.url, {}, async (page) => {
      await page.until('the worker to keep the site', () => navigator.serviceWorker?.controller != null);
      own.offline = true;
      await page.reload();
      await page.until('the game to start', running);
      await grown(page);
      await page.press('Space');
      await page.until('the shop to open', () => mgTest.state().phase === 1);
      assert.deepEqual(await page.evaluate(() => mgTest.errors()), []);
    });
  } finally {
    await own.close();
  }
});

test(`${NAME}: a data file the server does not have is named, readably, and the game starts once it is back`, async (t) => {
  const own = await serve({ 'mg-im.dat': null });
  try {
    await play(t, own.url, {}, async (page) => {
      await page.until('the page to give up', () => document.body.dataset.state === 'failed');
      const s = await status(page);
      readable(s, NAME);
      assert.match(s.en, /The server answered 404 Not Found for mg-im\.dat/);
      assert.ok(s.ja.includes('mg-im.dat'), s.ja);
      delete own.files['mg-im.dat'];
      await page.tap('#retry');
      await page.until('the game to start', running);
    });
  } finally {
    await own.close();
  }
});
