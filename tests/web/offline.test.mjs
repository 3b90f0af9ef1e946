// The site kept by its worker: after the first visit the game plays without a network; a
// new version of the site is fetched in the background, only what changed, and taken at
// the next start, never during a day; a site caught half changed is not taken; and a data
// file the player replaced on the server is taken at a reload even when the site's files
// are hours old, which browsers otherwise answer from their cache unasked, and is the one
// kept for play offline.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { count, eventually, GROWN, launch, LOGO, open, poll, RED, serve, tempDir, TEST_SITE } from './support.mjs';

const WEB = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../src/platform/web');

let browser;
const dirs = [], sites = [];
before(async () => { browser = await launch(); });
after(async () => {
  await browser?.close();
  for (const site of sites) await site.close();
  for (const dir of dirs) fs.rmSync(dir, { recursive: true });
});

// A server for one test, stopped after all of them.
async function served(...args) {
  const s = await serve(...args);
  sites.push(s);
  return s;
}

// A copy of the test site that a test may change as a new version would.
function copySite() {
  const dir = tempDir();
  dirs.push(dir);
  fs.cpSync(TEST_SITE, dir, { recursive: true });
  return dir;
}

// Changes the title of the site in `dir` to `title`, and lists it anew for its worker as
// the build does, unless `listed` is false (a site caught half changed: a new worker whose
// list has the new page, beside the old page).
function newVersion(dir, title, { listed = true } = {}) {
  const index = path.join(dir, 'index.html');
  const old = fs.readFileSync(index, 'utf8');
  fs.writeFileSync(index, old.replace(/<title>[^<]*<\/title>/, `<title>${title}</title>`));
  const r = spawnSync(process.env.MG_CMAKE || 'cmake',
                      [`-DSITE=${dir}`, `-DTEMPLATE=${path.join(WEB, 'worker.js')}`, `-DPLAYERS=${process.env.MG_WEB_PLAYERS}`,
                       '-P', path.join(WEB, 'site_worker.cmake')],
                      { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  if (!listed) fs.writeFileSync(index, old);
}

// Waits until the worker is in charge of the page: every file of the site is kept.
const kept = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null);

// A copy of the test site, served, and a first visit to it in a context of its own once
// the site is kept.
async function visited() {
  const dir = copySite();
  const site = await served({}, dir);
  const context = await browser.newContext();
  const page = await open(context, site.url);
  await kept(page);
  return { dir, site, context, page };
}

// The site in `dir` becomes its version 'モグリコ (2)'; the page's browser looks for a new
// version, as it does at every visit, and waits until it has kept the site and taken charge.
async function newVersionTaken(page, dir) {
  await page.evaluate(() => { window.controllerThen = navigator.serviceWorker.controller; });
  newVersion(dir, 'モグリコ (2)');
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await settled(page, 'the new version to take charge', () => navigator.serviceWorker.controller !== window.controllerThen);
}

// Waits until `f` gives something true in the page, whichever document it shows by then
// (it may load again by itself); gives it.
const settled = (page, what, f) => poll(what, () => page.evaluate(f).catch(() => false), { within: 15000 });

// The caches of the site's versions in the page's origin.
const versions = (page) => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('moguriko-site-')));

test('after the first visit the game plays offline: the title draws and Space opens the shop', async () => {
  const site = await served();
  const context = await browser.newContext();
  const page = await open(context, site.url);
  await kept(page);
  // Both Gothics are kept: the first, which the game starts on, and the whole one it takes
  // after the first frame.
  const faces = () => caches.open('moguriko-players-files')
    .then((c) => c.keys()).then((ks) => ks.map((k) => new URL(k.url).pathname).filter((n) => n.startsWith('/fonts/gothic')).sort());
  await poll('both Gothics kept', async () => (await page.evaluate(faces)).length === 2);
  assert.deepEqual(await page.evaluate(faces), ['/fonts/gothic-first.ttf', '/fonts/gothic.ttf']);
  await site.close();
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.state !== 'loading');
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
  await eventually(page, 'the logo to grow', async () => (await count(page, ...LOGO, RED)) > GROWN);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => mgTest.state().phase === 1);
  assert.ok(await count(page, ...LOGO, RED) < GROWN, 'the logo is still there');
  assert.deepEqual(page.errors, []);
  await context.close();
});

// The next start after a new version came: the page loaded again, or closed and opened.
const starts = {
  'a reload': async (page) => { await page.reload(); return page; },
  'the page closed and opened again': async (page, url) => {
    const context = page.context();
    await page.close();
    const next = await context.newPage();
    await next.goto(url);
    return next;
  },
};

for (const [how, nextStart] of Object.entries(starts)) {
  test(`a new version is fetched during a day, only what changed, and taken at the next start: ${how}`, async () => {
    const { dir, site, context, page: first } = await visited();
    let page = first;
    await page.keyboard.press('Space');
    await page.waitForFunction(() => mgTest.state().phase === 1);

    // The site changes during the day.
    const asked = site.requests.length;
    await newVersionTaken(page, dir);
    const fetched = site.requests.slice(asked);
    assert.ok(fetched.includes('worker.js') && fetched.includes('index.html'), fetched.join(' '));
    for (const same of ['moguriko.wasm', 'moguriko.js', 'page-scripts.js', 'page.css'])
      assert.ok(!fetched.includes(same), `${same} was fetched again though it did not change`);

    // The day goes on in the same page, never loaded again.
    const events = (await page.evaluate(() => mgTest.state())).systemEvents;
    await page.waitForFunction((n) => mgTest.state().systemEvents >= n + 3, events);
    assert.deepEqual(await page.evaluate(() => ['controllerThen' in window, document.title, mgTest.state().phase]),
                     [true, 'モグリコ', 1]);
    assert.deepEqual(page.errors, []);

    page = await nextStart(page, site.url);
    await settled(page, 'the new version', () => document.body.dataset.state === 'running' && document.title === 'モグリコ (2)');
    await page.keyboard.press('Space');
    await settled(page, 'the shop to open', () => mgTest.state().phase === 1);
    assert.equal((await versions(page)).length, 1, 'the old version is still kept');
    await context.close();
    await site.close();
  });
}

test('a new version that came during a game is taken at a new game in the same page', async () => {
  const { dir, site, context, page } = await visited();
  await newVersionTaken(page, dir);
  assert.equal(await page.title(), 'モグリコ');

  // The game ends (Esc on the title, and the farewell), and the player starts it again.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('box').open);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.body.dataset.state === 'ended');
  await page.click('#again');
  await settled(page, 'the new version', () => document.body.dataset.state === 'running' && document.title === 'モグリコ (2)');
  await context.close();
  await site.close();
});

test('a site caught half changed is not taken: the version kept plays on', async () => {
  const { dir, site, context, page } = await visited();
  const before = await versions(page);

  newVersion(dir, 'モグリコ (2)', { listed: false });
  const refused = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const next = registration.installing;
    if (!next) return 'nothing was installed';
    await new Promise((resolve) => next.addEventListener('statechange', () => { if (next.state === 'redundant') resolve(); }));
    return registration.waiting === null;
  });
  assert.equal(refused, true);
  await page.reload();
  await settled(page, 'the game', () => document.body.dataset.state === 'running');
  assert.equal(await page.title(), 'モグリコ');
  assert.deepEqual(await versions(page), before);
  await context.close();
  await site.close();
});

// Whether the page's worker is let in: a browser without one asks as the page itself does.
const workers = { 'without the worker': 'block', 'through the worker': 'allow' };

for (const [how, serviceWorkers] of Object.entries(workers)) {
  test(`a replaced data file is taken at a reload with the site's files hours old, ${how}`, async () => {
    const dir = copySite();
    const hoursAgo = new Date(Date.now() - 2 * 3600 * 1000);
    const age = (p) => {
      fs.utimesSync(p, hoursAgo, hoursAgo);
      if (fs.statSync(p).isDirectory()) for (const f of fs.readdirSync(p)) age(path.join(p, f));
    };
    age(dir);
    const site = await served({}, dir, { dated: true });
    const context = await browser.newContext({ serviceWorkers });
    // The data file as the game has read it.
    await context.addInitScript(() => document.addEventListener('moguriko:program', (e) => {
      window.readFile = (name) => Array.from(e.detail.game.FS.readFile(name));
    }));
    const page = await open(context, site.url);
    if (serviceWorkers === 'allow') await kept(page);

    const data = path.join(dir, 'mg-im.dat');
    const replaced = Buffer.concat([fs.readFileSync(data), Buffer.from('\r\n')]);
    fs.writeFileSync(data, replaced);
    const asked = site.requests.length;
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === 'running');
    const read = Buffer.from(await page.evaluate(() => readFile('/mg-im.dat')));
    assert.ok(read.equals(replaced), `the game read the data file as it was (${read.length} bytes, not ${replaced.length})`);
    // The rest was fresh enough for the browser to take it from its cache unasked.
    assert.ok(!site.requests.slice(asked).includes('page-scripts.js'), 'page-scripts.js was asked for: the test shows nothing');

    // The copy kept for play offline is the file the game last started with.
    if (serviceWorkers === 'allow') {
      await page.waitForFunction(async (n) => (await (await caches.match('mg-im.dat'))?.arrayBuffer())?.byteLength === n,
                                 replaced.length);
      await context.setOffline(true);
      await page.reload();
      await page.waitForFunction(() => document.body.dataset.state === 'running');
      const offline = Buffer.from(await page.evaluate(() => readFile('/mg-im.dat')));
      assert.ok(offline.equals(replaced), `offline, the game read the data file as it was (${offline.length} bytes)`);
    }
    await context.close();
    await site.close();
  });
}
