// The page draws what the desktop draws: the same seed and script played on virtual time
// through the test program give a canvas equal, pixel for pixel, to the render tool's
// pictures, whether the whole Gothic has arrived or the game draws on the page's first
// Gothic alone; a data file whose text needs more than the first Gothic makes the game wait
// for the whole one, and it then draws that text right; and the cut-down fonts of the site
// draw every character they keep exactly as the original files do, the first Gothic as the
// whole one (compared natively by font_compare, through the game's Fonts).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { compare, count, eventually, GROWN, H, launch, LOGO, native, open, RED, serve, SITE, TEST_SITE, tempDir,
         W } from './support.mjs';

let browser;
before(async () => { browser = await launch(); });
after(() => browser?.close());

// The logo at every other size as it grows by a size every 50 ms (anti-aliased, emboldened
// Mincho), and at its full size with a page of the recipe book; the shop right after
// opening; a busy moment of the autoplaying cook's day with dishes on the counter; that
// day's results; and the title again, with the day's takings as the best.
const SEED = 2;
const STEPS = Array.from({ length: 13 }, (_, i) => `${i}:shot=logo-${i}.png`);
const SCRIPT = [...STEPS, '265:shot=title.png', '270:space', '271:auto', '272:shot=opening.png',
                '1550:shot=busy.png', '2080:shot=results.png', '2090:space', '2100:shot=again.png'].join(' ');

// The whole Gothic as the page gets it: as usual (the game takes it while it runs, at
// whatever moment it arrives), or never (the game draws on the first Gothic to the end).
const FACES = [['with the whole Gothic', {}], ['on the first Gothic alone', { 'fonts/gothic.ttf': null }]];

for (const [faces, files] of FACES) {
  test(`the canvas equals render's pictures from the title through a day to the results and back, ${faces}`, async () => {
    const dir = tempDir();
    native('render', ['--seed', String(SEED), '--data', SITE, ...SCRIPT.split(' ')], { cwd: dir });
    const site = await serve(files);
    const page = await open(browser, site.url);
    assert.equal(await page.evaluate(([seed, script]) => mgTest.play(seed, script), [SEED, SCRIPT]), null);
    const seen = [];
    for (let name; (name = await page.evaluate(() => mgTest.step())) !== null;) {
      seen.push(name);
      assert.equal(await compare(page, path.join(dir, name)), null, `${name} differs from render's`);
    }
    assert.deepEqual(seen, SCRIPT.match(/[^=\s]+\.png/g));
    assert.deepEqual(page.errors, []);
    await page.close();
    await site.close();
    fs.rmSync(dir, { recursive: true });
  });
}

test('a data file with a character the first Gothic lacks waits for the whole Gothic, then draws it right', async () => {
  // The first menu item, on the first page of the recipe book, named with a kanji that
  // neither the game's texts nor the shipped data file use: ハンバーガー becomes 鯛のバーガー
  // (in Shift-JIS, ハン is 83 6E 83 93 and 鯛の 91 E2 82 CC).
  const shipped = fs.readFileSync(path.join(SITE, 'mg-im.dat'));
  const han = Buffer.from([0x83, 0x6E, 0x83, 0x93]);
  const at = shipped.indexOf(han);
  const data = Buffer.concat([shipped.subarray(0, at), Buffer.from([0x91, 0xE2, 0x82, 0xCC]), shipped.subarray(at + 4)]);
  assert.match(new TextDecoder('shift_jis').decode(data), /\n鯛のバーガー,/);

  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'mg-im.dat'), data);
  for (const sheet of ['mg-human.bmp', 'mg-syokuzai.bmp']) fs.copyFileSync(path.join(SITE, sheet), path.join(dir, sheet));
  // The logo grown and the first page of the book.
  native('render', ['--seed', String(SEED), '--data', dir, '20:shot=book.png'], { cwd: dir });

  let release;
  const whole = new Promise((resolve) => { release = resolve; });
  const site = await serve({ 'mg-im.dat': data, 'fonts/gothic.ttf': whole });
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(site.url);
  // Every other file is there and the page has asked for the whole Gothic: nothing is drawn.
  await eventually(page, 'the request for the whole Gothic', () => site.requests.includes('fonts/gothic.ttf'));
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'loading');
  assert.equal(await count(page, 0, 0, W - 1, H - 1, [0, 0, 0]), W * H, 'the canvas was drawn on');

  release(fs.readFileSync(path.join(TEST_SITE, 'fonts/gothic.ttf')));
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  await eventually(page, 'the logo grown', async () => (await count(page, ...LOGO, RED)) > GROWN);
  // Below the logo: the best takings and the book's page with the kanji, as render draws them.
  await eventually(page, 'the book\'s first page as render draws it',
                   async () => (await compare(page, path.join(dir, 'book.png'), [0, 150, W - 1, H - 1])) === null);
  assert.deepEqual(page.errors, []);
  await page.close();
  await site.close();
  fs.rmSync(dir, { recursive: true });
});

test('the cut-down fonts draw every character they keep as the original files do, the first Gothic as the whole', () => {
  const r = JSON.parse(native('font_compare', [
    path.join(SITE, 'fonts/gothic.ttf'), path.join(SITE, 'fonts/mincho.ttf'),
    '/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf', '/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf',
    path.join(SITE, 'fonts/gothic-first.ttf')]));
  assert.ok(r.gothic.characters > 3700, `the Gothic keeps only ${r.gothic.characters} characters`);
  assert.ok(r.mincho.characters >= 6, `the Mincho keeps only ${r.mincho.characters} characters`);
  // The game's own texts and the data file's: a few hundred.
  assert.ok(r.first.characters > 200 && r.first.characters < 1000, `the first Gothic keeps ${r.first.characters} characters`);
  const show = (cps) => cps.map((c) => String.fromCodePoint(c)).join('');
  assert.equal(show(r.gothic.differ), '', 'Gothic characters drawn differently');
  assert.equal(show(r.mincho.differ), '', 'Mincho characters drawn differently');
  assert.equal(show(r.first.differ), '', 'characters the first Gothic draws otherwise than the whole');
});
