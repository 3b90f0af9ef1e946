// The page draws what the desktop draws: the same seed and script played on virtual time
// through the test program give a canvas equal, pixel for pixel, to the render tool's
// pictures; and the cut-down fonts of the site draw every character they keep exactly as
// the original files do (compared natively by font_compare, through the game's Fonts).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { compare, native, open, SITE, start, stop, tempDir } from './support.mjs';

let browser, site;
before(async () => ({ browser, site } = await start()));
after(() => stop(browser, site));

// The logo at every other size as it grows by a size every 50 ms (anti-aliased, emboldened
// Mincho), and at its full size with a page of the recipe book; the shop right after
// opening; a busy moment of the autoplaying cook's day with dishes on the counter; that
// day's results; and the title again, with the day's takings as the best.
const SEED = 2;
const LOGO = Array.from({ length: 13 }, (_, i) => `${i}:shot=logo-${i}.png`);
const SCRIPT = [...LOGO, '265:shot=title.png', '270:space', '271:auto', '272:shot=opening.png',
                '1550:shot=busy.png', '2080:shot=results.png', '2090:space', '2100:shot=again.png'].join(' ');

test('the canvas equals render\'s pictures from the title through a day to the results and back', async () => {
  const dir = tempDir();
  native('render', ['--seed', String(SEED), '--data', SITE, ...SCRIPT.split(' ')], { cwd: dir });
  const page = await open(browser, site.url);
  assert.equal(await page.evaluate(([seed, script]) => mgTest.play(seed, script), [SEED, SCRIPT]), null);
  const seen = [];
  for (let name; (name = await page.evaluate(() => mgTest.step())) !== null;) {
    seen.push(name);
    assert.equal(await compare(page, path.join(dir, name)), null, `${name} differs from render's`);
  }
  assert.deepEqual(seen, SCRIPT.match(/[^=\s]+\.png/g));
  assert.deepEqual(page.errors, []);
  fs.rmSync(dir, { recursive: true });
});

test('the cut-down fonts draw every character they keep as the original files do', () => {
  const r = JSON.parse(native('font_compare', [
    path.join(SITE, 'fonts/gothic.ttf'), path.join(SITE, 'fonts/mincho.ttf'),
    '/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf', '/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf']));
  assert.ok(r.gothic.characters > 3700, `the Gothic keeps only ${r.gothic.characters} characters`);
  assert.ok(r.mincho.characters >= 6, `the Mincho keeps only ${r.mincho.characters} characters`);
  const show = (cps) => cps.map((c) => String.fromCodePoint(c)).join('');
  assert.equal(show(r.gothic.differ), '', 'Gothic characters drawn differently');
  assert.equal(show(r.mincho.differ), '', 'Mincho characters drawn differently');
});
