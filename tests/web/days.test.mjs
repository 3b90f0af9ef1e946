// The kept days in Chromium: a day played with real keys is kept in IndexedDB, listed,
// downloaded and watched again to the same results screen; a day travels between the
// browser and the desktop (render --keep and --day) both ways; a storage that refuses and
// a file that cannot be played are told in the page while the game goes on. The test site
// hurries the page's clock so that a played day ends in seconds; the days themselves are
// counted in ticks and do not change with it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { compare, eventually, native, open, SITE, seen, start, stop, tempDir } from './support.mjs';

const FIXTURE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../data/days/browser_day.mgday');
const HURRY = 40;  // a day in under five seconds

let browser, site, dir;
before(async () => {
  ({ browser, site } = await start());
  dir = tempDir();
});
after(async () => {
  await stop(browser, site);
  if (dir) fs.rmSync(dir, { recursive: true });
});

// The canvas as PNG bytes.
const picture = (page) => page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'))
  .then((url) => Buffer.from(url.split(',')[1], 'base64'));

// The days in the page's IndexedDB.
const stored = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const r = indexedDB.open('moguriko');
  r.onerror = () => reject(r.error);
  r.onsuccess = () => {
    const get = r.result.transaction('days').objectStore('days').getAll();
    get.onsuccess = () => { r.result.close(); resolve(get.result); };
  };
}));

// Plays a day on the page with real keys: Space opens the shop, `keys` are pressed as it
// runs, and the day runs to its results screen.
async function playDay(page, keys = []) {
  await page.evaluate((n) => mgTest.hurry(n), HURRY);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => mgTest.state().phase === 1);
  for (const key of keys) {
    await page.keyboard.press(key);
    await page.waitForFunction(() => mgTest.state().action === 0 || mgTest.state().phase !== 1);
  }
  await page.waitForFunction(() => mgTest.state().phase >= 2, null, { timeout: 30000 });
}

// Keys that take an ingredient at the panel of row 1 and throw it away at the bottom row,
// twice: a day whose results show waste and a loss.
const TWO_THROWN = ['ArrowLeft', 'ArrowUp', 'Space', ...Array(5).fill('ArrowDown'), 'ArrowRight',
                    ...Array(4).fill('ArrowUp'), 'ArrowLeft', 'ArrowDown', 'Space', ...Array(4).fill('ArrowDown'), 'ArrowRight'];

const focusIsFree = (page) => page.evaluate(() => document.activeElement === document.body);

test('a day played is kept, listed, downloaded and watched at 16 to the same results screen; the desktop plays it alike', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, acceptDownloads: true });
  const page = await open(context, site.url);
  await playDay(page, TWO_THROWN);
  await page.waitForSelector('#days-list li');
  const live = await picture(page);

  // One day, in the list and in IndexedDB alike.
  const days = await stored(page);
  assert.equal(days.length, 1);
  assert.match(days[0].text, /^moguriko day, format 1\n/);
  assert.deepEqual([days[0].waste, days[0].net], [2, -100]);
  assert.equal(await page.locator('#days-list li').count(), 1);
  assert.equal(await page.getAttribute('#days-list li', 'data-stamp'), days[0].stamp);
  assert.equal(await page.locator('#days-list li.best').count(), 1);
  assert.equal(await page.locator('#days-chart circle.best').count(), 1);
  const net = (await page.textContent('#days-list .net')).replace(/[,円]/g, '');
  assert.equal(Number(net), days[0].net);

  // Downloaded as its file, under the day's name.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#days-list a.download')]);
  assert.match(download.suggestedFilename(), /^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.mgday$/);
  const file = path.join(dir, download.suggestedFilename());
  await download.saveAs(file);
  assert.equal(fs.readFileSync(file, 'utf8'), days[0].text);
  assert.ok(await focusIsFree(page), 'the download link keeps the focus');

  // The desktop plays it to the same outcome and the same results screen.
  const shot = path.join(dir, 'desktop-results.png');
  assert.match(native('render', ['--data', SITE, '--day', file, '--shot', shot]), /plays as recorded/);
  assert.equal(await compare(page, live), null);
  assert.equal(await compare(page, shot), null, 'the desktop\'s results differ from the browser\'s');

  // Watched at 16: the player's keys meanwhile reach neither the day nor the page.
  await page.click('#days-list button.watch');
  await page.waitForFunction(() => document.body.dataset.watching === 'playing');
  assert.ok(await focusIsFree(page), 'the watch button keeps the focus');
  await page.click('#speeds button[data-speed="16"]');
  assert.ok(await focusIsFree(page), 'the speed button keeps the focus');
  const scrolled = await page.evaluate(() => window.scrollY);
  for (const key of ['ArrowLeft', 'ArrowUp', 'Space', 'ArrowDown', 'ArrowRight']) await page.keyboard.press(key);
  assert.equal(await page.evaluate(() => window.scrollY), scrolled, 'a key scrolled the page');
  await page.waitForFunction(() => document.body.dataset.watching === 'results', null, { timeout: 30000 });
  assert.equal(await compare(page, live), null, 'the watched day ends otherwise');

  // The results stay until Space, which returns to the title of a fresh game; the watched
  // day was not kept again.
  assert.equal((await seen(page)).phase >= 2, true);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => !document.body.dataset.watching && mgTest.state().phase === 0);
  assert.equal((await stored(page)).length, 1, 'the watched day was kept again');
  assert.equal(await page.locator('#days-list li').count(), 1);

  // A fresh game that takes the keys again, and a reload that still lists the day.
  await page.keyboard.press('Space');
  await page.waitForFunction(() => mgTest.state().phase === 1);
  await page.reload();
  await page.waitForSelector('#days-list li');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a day kept on the desktop plays in the browser to the desktop\'s results screen', async () => {
  const day = path.join(dir, 'desktop.mgday');
  // The cook played by the render tool's autoplay: a day of sales.
  native('render', ['--data', SITE, '--seed', '11', '--keep', day, '30:space', '31:auto', '2000:shot=desktop.png', '2001:end'],
         { cwd: dir });
  assert.match(fs.readFileSync(day, 'utf8'), /^takings [1-9]/m);
  const page = await open(browser, site.url);
  await page.setInputFiles('#open-file', day);
  await page.waitForFunction(() => document.body.dataset.watching === 'playing');
  assert.ok(await focusIsFree(page), 'the file input keeps the focus');
  await page.click('#speeds button[data-speed="16"]');
  await page.waitForFunction(() => document.body.dataset.watching === 'results', null, { timeout: 30000 });
  assert.equal(await compare(page, path.join(dir, 'desktop.png')), null);
  // The day opened is watched, not kept.
  assert.equal(await page.locator('#days-list li').count(), 0);
  await page.click('#watch-stop');
  await page.waitForFunction(() => !document.body.dataset.watching && mgTest.state().phase === 0);
  // Space goes to the fresh game, not to the button just clicked.
  await page.keyboard.press('Space');
  await page.waitForFunction(() => mgTest.state().phase === 1);
  assert.equal(await page.isVisible('#watch'), false);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the browser\'s fixture day plays on the desktop as recorded and in the browser, where Esc stops it', async () => {
  assert.match(native('render', ['--data', SITE, '--day', FIXTURE]), /plays as recorded/);
  const page = await open(browser, site.url);
  // Dropped on the page.
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.items.add(new File([text], 'browser-day.mgday'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, fs.readFileSync(FIXTURE, 'utf8'));
  await page.waitForFunction(() => document.body.dataset.watching === 'playing' && mgTest.state().phase === 1);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.body.dataset.watching && mgTest.state().phase === 0);
  assert.equal(await page.isVisible('#watch'), false);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Storages that refuse, as the test makes them.
const REFUSING = [
  ['no IndexedDB', () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); }],
  ['an open that fails', () => {
    IDBFactory.prototype.open = function () { throw new DOMException('not in this window', 'SecurityError'); };
  }],
  ['a full quota', () => {
    IDBObjectStore.prototype.add = function () { throw new DOMException('the quota is full', 'QuotaExceededError'); };
  }],
];

test('a storage that refuses is told once beside the list, and the game plays on', async () => {
  for (const [what, refuse] of REFUSING) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    await context.addInitScript(refuse);
    const page = await open(context, site.url);
    // A storage that cannot even be read is told at once; keeping the day fails again.
    await playDay(page);
    // The day is still listed, to download while the page is open, and the game goes on.
    await page.waitForSelector('#days-list li');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => mgTest.state().phase === 0);
    assert.equal(await page.isVisible('#days-note'), true, `${what}: nothing said`);
    assert.match(await page.textContent('#days-note'), /保存できません[\s\S]*cannot be kept/, what);
    assert.equal(await page.locator('#side .note:not([hidden])').count(), 1, `${what}: told more than once`);
    assert.equal(await page.locator('dialog[open]').count(), 0, `${what}: a box`);
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'running', what);
    assert.deepEqual(page.errors, [], what);
    await context.close();
  }
});

test('a spoiled or foreign day opened is refused readably, and the game goes on', async () => {
  const good = fs.readFileSync(FIXTURE, 'utf8');
  const cases = [
    ['cut short', good.slice(0, good.indexOf('\nkeys')), /読めない/, /line \d+/],
    ['a line spoiled', good.replace(/^panels .*$/m, 'panels 1 2 3'), /（8 行目）/, /line 8/],
    ['not a day', Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]), /読めない/, /line 1/],
    ['another data file', good.replace(/^(data mg-im\.dat xxh3-128 )\w+/m, '$10123456789abcdef0123456789abcdef'),
     /違う mg-im\.dat で/, /data file mg-im\.dat/],
    ['another sheet', good.replace(/^(sheet mg-syokuzai\.bmp xxh3-128 )\w+/m, '$10123456789abcdef0123456789abcdef'),
     /違う mg-syokuzai\.bmp で/, /mg-syokuzai\.bmp/],
  ];
  const page = await open(browser, site.url);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => mgTest.state().phase === 1);
  for (const [what, text, ja, en] of cases) {
    const file = path.join(dir, 'spoiled.mgday');
    fs.writeFileSync(file, text);
    await page.setInputFiles('#open-file', file);
    await page.waitForSelector('#days-problem:not([hidden])');
    const said = await page.textContent('#days-problem');
    assert.match(said, ja, `${what}: ${said}`);
    assert.match(said, en, `${what}: ${said}`);
    // The day being played goes on and takes the keys.
    assert.equal(await page.evaluate(() => document.body.dataset.watching || ''), '', what);
    const { phase, keys } = await seen(page);
    assert.equal(phase, 1, what);
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction((n) => mgTest.state().keys.length > n, keys.length);
    await page.evaluate(() => { document.getElementById('days-problem').hidden = true; });
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});
