// The picture and the keys on the screens players bring: phones held upright and
// sideways, a tablet, laptops, with and without touch. The picture is as large as the
// screen allows, by whole device pixels (2 or more) where they fit and otherwise enlarged
// by whole pixels and smoothed down; the on-screen keys appear on touch screens, each big
// enough for a finger, none over the picture, all on the screen, Esc away from the arrows;
// every key plays; fullscreen keeps them; the player's choice of whole pixels or fill is
// kept over a reload.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { ARROWS, checkKeys, overlap, shown } from './checks.mjs';
import { compare, eventually, frame, open, seen, start, stop, W, H } from './support.mjs';

let browser, site;
before(async () => ({ browser, site } = await start()));
after(() => stop(browser, site));

const PHONE_UP = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 };
const PHONE_SIDE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3 };
const TABLET = { viewport: { width: 820, height: 1180 }, deviceScaleFactor: 2 };
const LAPTOP = { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 };
const WIDE = { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1 };
const TOUCH = { hasTouch: true, isMobile: true };

// The picture at each screen, by the device pixels one game pixel takes: a whole number
// (crisp), or "fill" (smoothed down from the next whole multiple) spanning the width or
// the height left to it; and where the keys are.
const cases = [
  { name: 'phone upright', ...PHONE_UP, ...TOUCH, fill: 'width', layout: 'upright' },
  { name: 'phone upright without touch', ...PHONE_UP, fill: 'width', layout: 'plain' },
  { name: 'phone sideways', ...PHONE_SIDE, ...TOUCH, scale: 2, layout: 'sideways' },
  { name: 'phone sideways without touch', ...PHONE_SIDE, scale: 2, layout: 'plain' },
  { name: 'tablet', ...TABLET, ...TOUCH, scale: 2, layout: 'upright' },
  { name: 'tablet without touch', ...TABLET, scale: 2, layout: 'plain' },
  { name: 'laptop', ...LAPTOP, fill: 'height', layout: 'plain' },
  { name: 'wide laptop', ...WIDE, scale: 2, layout: 'plain' },
];

for (const c of cases) {
  test(`${c.name}: the picture and the keys`, async () => {
    const context = await browser.newContext(c);
    const page = await open(context, site.url);
    const s = await shown(page);
    const what = `${c.name} ${JSON.stringify(s)}`;
    assert.equal(s.layout, c.layout, what);
    assert.equal(s.pictures, 1, what);
    const device = s.picture.w * s.dpr / W;
    // Layout measures in 64ths of a CSS pixel.
    assert.ok(Math.abs(s.picture.h * s.dpr / H - device) < 0.01, `${what}: pixels are not square`);
    if (c.scale) {
      assert.ok(Math.abs(device - c.scale) < 0.01, `${what}: ${device} device pixels per pixel`);
      assert.deepEqual([s.id, s.rendering, s.backing], ['canvas', 'pixelated', [W, H]], what);
    } else {
      const k = Math.ceil(device);
      assert.ok(device % 1 > 0.01, `${what}: a whole scale`);
      assert.deepEqual([s.id, s.rendering, s.backing], ['smooth', 'auto', [W * k, H * k]], what);
      if (c.fill === 'width') assert.ok(Math.abs(s.picture.w - (s.view.w - 16)) < 0.5, `${what}: not the width`);
      else assert.ok(s.picture.h > s.view.h - 64, `${what}: not the height`);
    }
    assert.ok(s.picture.x >= 0 && s.picture.y >= 0 && s.picture.x + s.picture.w <= s.view.w &&
              s.picture.y + s.picture.h <= s.view.h, `${what}: the picture is off the screen`);
    if (c.layout === 'plain') {
      assert.deepEqual(s.keys, {}, what);
    } else {
      checkKeys(s, c.name);
      const right = s.picture.x + s.picture.w, bottom = s.picture.y + s.picture.h;
      for (const [name, k] of Object.entries(s.keys)) {
        if (c.layout === 'upright') assert.ok(k.y >= bottom, `${what}: ${name} is not below the picture`);
        else if (ARROWS.includes(name)) assert.ok(k.x + k.w <= s.picture.x, `${what}: ${name} is not left of it`);
        else assert.ok(k.x >= right, `${what}: ${name} is not right of it`);
      }
    }
    // The kept days and the key guide, beside or below the picture.
    for (const part of ['#days', '#guide']) {
      assert.equal(await page.isVisible(part), true, `${what}: ${part} is not shown`);
      assert.ok(!overlap(await page.locator(part).boundingBox(), s.picture), `${what}: ${part} covers the picture`);
    }
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

test('the smoothed picture is the game\'s enlarged by whole pixels, and follows it', async () => {
  const context = await browser.newContext({ ...PHONE_UP, ...TOUCH });
  const page = await open(context, site.url);
  // A picture that stands still: the game plays a script on virtual time.
  await page.evaluate(() => { mgTest.play(1, '30:space 31:shot=open'); mgTest.step(); });
  const differ = () => page.evaluate(() => {
    const game = document.getElementById('canvas'), smooth = document.getElementById('smooth');
    const k = smooth.width / game.width;
    const g = game.getContext('2d').getImageData(0, 0, game.width, game.height).data;
    const s = smooth.getContext('2d').getImageData(0, 0, smooth.width, smooth.height).data;
    let n = 0;
    for (let y = 0; y < smooth.height; ++y)
      for (let x = 0; x < smooth.width; ++x) {
        const i = (y * smooth.width + x) * 4, j = (Math.floor(y / k) * game.width + Math.floor(x / k)) * 4;
        n += s[i] !== g[j] || s[i + 1] !== g[j + 1] || s[i + 2] !== g[j + 2];
      }
    return n;
  });
  assert.equal(await differ(), 0);
  // Each tick's change reaches the smoothing canvas.
  await page.evaluate(() => { mgTest.play(1, '30:space 31:auto 120:shot=later'); mgTest.step(); });
  assert.equal(await differ(), 0);
  await context.close();
});

test('every on-screen key plays, by touch', async () => {
  const context = await browser.newContext({ ...PHONE_UP, ...TOUCH });
  const page = await open(context, site.url);
  await page.tap('.keys .space');
  await page.waitForFunction(() => mgTest.state().phase === 1);
  for (const k of ['up', 'left', 'right', 'down', 'esc']) await page.tap(`.keys .${k}`);
  assert.deepEqual((await seen(page)).keys, [32, 38, 37, 39, 40, 27]);
  assert.equal(await page.evaluate(() => document.getElementById('box').open), false, 'Esc in the shop opened a box');
  await context.close();
});

test('on a laptop with a touch screen the keys come with a touch and go with a key', async () => {
  const context = await browser.newContext({ ...LAPTOP, hasTouch: true });
  // Its main pointer is the touchpad, a fine one; the emulated touch screen would make it coarse.
  await context.addInitScript(() => {
    const media = window.matchMedia.bind(window);
    window.matchMedia = (q) => media(q === '(pointer: coarse)' ? 'not all' : q);
  });
  const page = await open(context, site.url);
  const before = await shown(page);
  assert.deepEqual(before.keys, {});
  assert.equal(before.layout, 'plain');
  await page.touchscreen.tap(640, 300);
  await page.waitForFunction(() => document.body.dataset.layout === 'sideways');
  checkKeys(await shown(page), 'laptop touched');
  await page.keyboard.press('ArrowLeft');
  await page.waitForFunction(() => document.body.dataset.layout === 'plain');
  assert.deepEqual(await shown(page), before);
  await context.close();
});

test('fullscreen on a phone keeps the keys, and the picture fills what they leave', async () => {
  const context = await browser.newContext({ ...PHONE_SIDE, ...TOUCH });
  const page = await open(context, site.url);
  await page.tap('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === document.getElementById('game'));
  await eventually(page, 'the layout of the fullscreen game area', async () => (await shown(page)).view.w > 0);
  const s = await shown(page);
  checkKeys(s, 'fullscreen');
  assert.equal(s.layout, 'sideways');
  assert.equal(await page.isVisible('#fullscreen'), true, 'no way back from fullscreen');
  await context.close();
});

test('the player\'s choice of whole pixels or fill is kept over a reload', async () => {
  const context = await browser.newContext(WIDE);
  const page = await open(context, site.url);
  const size = async () => { const s = await shown(page); return [s.id, Math.round(s.picture.w), Math.round(s.picture.h)]; };
  assert.deepEqual(await size(), ['canvas', 1312, 832]);
  assert.equal(await page.getAttribute('#fit', 'aria-pressed'), 'false');
  await page.click('#fit');
  const filled = await size();
  assert.equal(filled[0], 'smooth');
  assert.ok(filled[2] > 832 && filled[1] <= 1920, `filled: ${filled}`);
  assert.equal(await page.getAttribute('#fit', 'aria-pressed'), 'true');
  // Space goes to the game, not to the button just clicked.
  await page.keyboard.press('Space');
  await page.waitForFunction(() => mgTest.state().phase === 1);

  await page.reload();
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  assert.deepEqual(await size(), filled);
  await page.click('#fit');
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  assert.deepEqual(await size(), ['canvas', 1312, 832]);
  await context.close();

  // A browser that keeps nothing (storage refused) still plays, by whole pixels.
  const refusing = await browser.newContext(WIDE);
  await refusing.addInitScript(() => {
    Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('refused', 'SecurityError'); } });
  });
  const other = await open(refusing, site.url);
  await other.click('#fit');
  assert.equal((await shown(other)).id, 'smooth');
  await other.keyboard.press('Space');
  await other.waitForFunction(() => mgTest.state().phase === 1);
  assert.deepEqual(other.errors, []);
  await refusing.close();
});

test('by whole pixels, the screen shows every pixel of the canvas as a block, unblended', async () => {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1 });
  const page = await open(context, site.url);
  await page.evaluate(() => { mgTest.play(1, '12:shot=still'); mgTest.step(); });
  await frame(page);
  const box = await page.locator('#canvas').boundingBox();
  assert.deepEqual([box.width, box.height], [W * 2, H * 2]);
  const png = await page.screenshot({ clip: box });
  assert.equal(await compare(page, png, undefined, 2), null, 'screen pixels that are not a canvas pixel');
  await context.close();
});
