// The game in Chromium, played with real key events on the served site: the title, the
// shop, the cook's walk, the farewell and a new start, the keys' codes, a page held back
// by the browser, the picture's scale and fullscreen, the beep and the touch pad. Only pixels that do not depend on chance are
// checked, against render's pictures of the same moments.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { AREA, compare, count, native, open, SITE, start, state, stop, tempDir, W, H } from './support.mjs';

const RED = [255, 0, 0];
// The logo's box on the canvas.
const LOGO = [AREA + 120, AREA + 8, AREA + 520, AREA + 140];

let browser, site, shots;
before(async () => {
  ({ browser, site } = await start());
  // render's pictures of the shop right after opening, and of the cook at the panel of row
  // 1 after one press of the left arrow.
  shots = tempDir();
  native('render', ['--data', SITE, '30:space', '31:shot=opened.png', '32:left', '50:shot=panel.png'], { cwd: shots });
});
after(async () => {
  await stop(browser, site);
  if (shots) fs.rmSync(shots, { recursive: true });
});

const at = (x0, y0, x1, y1) => [AREA + x0, AREA + y0, AREA + x1, AREA + y1];
// The clock's box with the hour 09, and the cook standing in the aisle at row 1.
const CLOCK = at(0, 0, 85, 50);
const COOK_IN_AISLE = at(167, 165, 198, 196);
// The cook at the panel of row 1, and that panel's lamp.
const COOK_AT_PANEL = at(135, 165, 166, 196);
const LAMP = at(2, 148, 10, 156);

async function until(page, what, f) {
  const deadline = Date.now() + 5000;
  for (;;) {
    const v = await f();
    if (v) return v;
    if (Date.now() > deadline) assert.fail(`timed out waiting for ${what}`);
    await page.waitForTimeout(50);
  }
}

const matches = (page, png, rect) => compare(page, path.join(shots, png), rect).then((d) => d === null);

test('the title grows its logo about its centre', async () => {
  const page = await open(browser, site.url);
  const early = await count(page, ...LOGO, RED);
  await until(page, 'the logo to grow', async () => (await count(page, ...LOGO, RED)) > 2000);
  const grown = await count(page, ...LOGO, RED);
  assert.ok(early < grown / 2, `the logo did not start small (${early} red pixels, then ${grown})`);
  const centre = await page.evaluate(([x0, y0, x1, y1]) => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(x0, y0, x1 - x0 + 1, y1 - y0 + 1).data;
    let left = Infinity, right = -1;
    for (let i = 0; i < d.length; i += 4)
      if (d[i] === 255 && d[i + 1] === 0 && d[i + 2] === 0) {
        const x = x0 + (i / 4) % (x1 - x0 + 1);
        left = Math.min(left, x);
        right = Math.max(right, x);
      }
    return (left + right) / 2;
  }, LOGO);
  assert.ok(Math.abs(centre - (AREA + 320)) <= 8, `the logo is centred at ${centre}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Space opens the shop and an arrow walks the cook, without a click and without scrolling', async () => {
  // A window lower than the picture, so that the page could scroll.
  const page = await open(browser, site.url, { viewport: { width: 800, height: 380 } });
  assert.ok(await page.evaluate(() => document.scrollingElement.scrollHeight > innerHeight), 'the page cannot scroll');
  await page.keyboard.press('Space');
  await until(page, 'the shop to open', () => matches(page, 'opened.png', CLOCK));
  assert.ok(await matches(page, 'opened.png', COOK_IN_AISLE), 'the cook does not stand in the aisle');
  assert.equal(await count(page, ...at(120, 60, 180, 120), RED), 0, 'the logo is still there');

  await page.keyboard.press('ArrowLeft');
  await until(page, 'the cook to reach the panel', () => matches(page, 'panel.png', COOK_AT_PANEL));
  assert.ok(await matches(page, 'panel.png', LAMP), 'the lamp of the panel is not lit');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('PageDown');
  assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page scrolled');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('keys reach the game as the desktop\'s virtual-key codes, auto-repeat included', async () => {
  const page = await open(browser, site.url + '?test');
  // Keys that do nothing on the title.
  const keys = [
    ['ArrowLeft', 37], ['ArrowUp', 38], ['ArrowRight', 39], ['ArrowDown', 40], ['KeyA', 65], ['Shift+KeyA', 65],
    ['Digit1', 49], ['Shift+Digit1', 49], ['F2', 113], ['Enter', 13], ['Semicolon', 186], ['Shift+Semicolon', 186],
    ['Minus', 189], ['NumpadAdd', 107], ['Home', 36], ['Delete', 46],
  ];
  for (const [key] of keys) await page.keyboard.press(key);
  // A key held down: the browser repeats its key-down, and so does the game.
  await page.keyboard.down('ArrowUp');
  await page.keyboard.down('ArrowUp');
  await page.keyboard.down('ArrowUp');
  await page.keyboard.up('ArrowUp');
  const expected = [...keys.flatMap(([key, vk]) => (key.startsWith('Shift+') ? [16, vk] : [vk])), 38, 38, 38];
  assert.deepEqual((await page.evaluate(() => mgTest.state())).keys, expected);
  await page.close();
});

test('the keypad and keys of other layouts give the desktop\'s codes', async () => {
  const page = await open(browser, site.url + '?test');
  // Events a keyboard of another kind would send: `key` is what the key means on the
  // layout, `code` where it lies.
  const events = [
    ['4', 'Numpad4', 100], ['ArrowLeft', 'Numpad4', 37],      // Num Lock on, off
    ['Clear', 'Numpad5', 12], [',', 'NumpadDecimal', 110], ['Delete', 'NumpadDecimal', 46],
    ['Enter', 'NumpadEnter', 13], ['*', 'NumpadMultiply', 106],
    ['ф', 'KeyA', 65], ['ß', 'Minus', 189], ['ö', 'Semicolon', 186],  // Russian, German
    ['AltGraph', 'AltRight', 18], ['Meta', 'MetaLeft', 91], ['Meta', 'MetaRight', 92],
    ['F13', 'F13', 124], ['F24', 'F24', 135], ['Unidentified', '', 0],
  ];
  await page.evaluate((events) => {
    for (const [key, code] of events) window.dispatchEvent(new KeyboardEvent('keydown', { key, code }));
  }, events);
  assert.deepEqual((await page.evaluate(() => mgTest.state())).keys, events.map(([, , vk]) => vk).filter((vk) => vk));
  await page.close();
});

test('Esc on the title says goodbye in a box; after it the page offers a new start', async () => {
  const page = await open(browser, site.url + '?test');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('box').open);
  assert.equal(await page.textContent('#box-caption'), '休暇');
  assert.equal(await page.textContent('#box-text'), 'またね。');
  assert.equal(await page.evaluate(() => document.getElementById('box').classList.contains('critical')), false);
  // The game waits for the box.
  const waiting = await page.evaluate(() => mgTest.state());
  assert.equal(waiting.modal, true);
  assert.equal(await state(page), 'dialog');

  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.body.dataset.state === 'ended');
  assert.equal(await page.isVisible('#ended'), true);
  assert.equal(await page.isVisible('#canvas'), false);
  assert.match(await page.textContent('#ended-text'), /終わりました/);

  await page.click('#again');
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  await until(page, 'the logo to grow again', async () => (await count(page, ...LOGO, RED)) > 2000);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a page held back by the browser fires a late timer once when it runs again', async () => {
  // A background tab's timers are held back; so are those of a page whose main thread is
  // busy, which is what happens here: the shop's clock is late by fifteen ticks.
  const page = await open(browser, site.url + '?test');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => mgTest.state().systemEvents >= 3);
  const fired = await page.evaluate(async () => {
    const before = mgTest.state().systemEvents;
    const start = performance.now();
    while (performance.now() - start < 1500);
    // Half a tick: the late event, and perhaps the next one on the clock's beat.
    await new Promise((resolve) => setTimeout(resolve, 50));
    return mgTest.state().systemEvents - before;
  });
  assert.ok(fired >= 1 && fired <= 2, `${fired} events fired when the page ran again`);
  // And the clock goes on.
  await page.waitForFunction(() => mgTest.state().systemEvents >= 6);
  await page.close();
});

test('the picture takes the largest whole-number scale that fits, in device pixels, unsmoothed', async () => {
  const cases = [
    { viewport: { width: 1000, height: 700 }, deviceScaleFactor: 1, scale: 1 },
    { viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1, scale: 2 },
    { viewport: { width: 1100, height: 700 }, deviceScaleFactor: 2, scale: 3 },
    { viewport: { width: 1000, height: 700 }, deviceScaleFactor: 1.5, scale: 2 },
  ];
  for (const c of cases) {
    const page = await open(browser, site.url + '?test', { viewport: c.viewport, deviceScaleFactor: c.deviceScaleFactor });
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      return { scale: Number(canvas.dataset.scale), width: box.width * devicePixelRatio,
               height: box.height * devicePixelRatio, rendering: getComputedStyle(canvas).imageRendering };
    });
    const what = JSON.stringify(c);
    assert.equal(shown.scale, c.scale, what);
    // Layout measures in 64ths of a CSS pixel; the canvas is painted on whole device pixels.
    assert.ok(Math.abs(shown.width - W * c.scale) < 0.1 && Math.abs(shown.height - H * c.scale) < 0.1, what);
    assert.equal(shown.rendering, 'pixelated', what);
    if (c.scale === 2 && c.deviceScaleFactor === 1) {
      // What the screen shows: every pixel of the canvas as a block of 2 x 2, unblended.
      // The picture stands still: the game plays a script on virtual time.
      await page.evaluate(() => { mgTest.play(1, '12:shot=still'); mgTest.step(); });
      const box = await page.locator('#canvas').boundingBox();
      const png = await page.screenshot({ clip: box });
      assert.equal(await compare(page, png, undefined, 2), null, 'screen pixels that are not a canvas pixel');
    }
    await page.close();
  }
  // Fullscreen: the picture alone, at the largest whole scale the screen takes.
  const page = await open(browser, site.url, { viewport: { width: 1000, height: 700 } });
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === document.getElementById('game'));
  await page.waitForFunction(() => {
    const c = document.getElementById('canvas');
    return Number(c.dataset.scale) === Math.max(1, Math.floor(Math.min(innerWidth / 656, innerHeight / 416)));
  });
  assert.equal(await page.isVisible('#fullscreen'), false);
  await page.close();
});

test('the beep sounds through Web Audio, and only once a key was pressed', async () => {
  const context = await browser.newContext();
  // Records every tone the page starts.
  await context.addInitScript(() => {
    window.tones = [];
    window.audioContexts = 0;
    const Base = window.AudioContext;
    window.AudioContext = class extends Base {
      constructor(...args) {
        super(...args);
        ++window.audioContexts;
      }
      createOscillator() {
        const osc = super.createOscillator();
        const start = osc.start.bind(osc);
        osc.start = (...a) => { window.tones.push(osc.frequency.value); return start(...a); };
        return osc;
      }
    };
  });
  const page = await context.newPage();
  await page.goto(site.url);
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  assert.equal(await page.evaluate(() => window.audioContexts), 0, 'audio before any key');
  await page.keyboard.press('Space');
  // The cook stands in the aisle at row 1: up to row 0, then up against the edge, which
  // beeps. A key while he walks is ignored, so keep pressing.
  await until(page, 'the beep', async () => {
    await page.keyboard.press('ArrowUp');
    await page.waitForTimeout(200);
    return (await page.evaluate(() => window.tones.length)) > 0;
  });
  assert.deepEqual(await page.evaluate(() => window.tones), [880]);
  await context.close();
});

test('on a touch screen a pad of the six keys plays the game', async () => {
  // A phone: 412 CSS pixels wide, 2.625 device pixels to one.
  const context = await browser.newContext({ hasTouch: true, isMobile: true, viewport: { width: 412, height: 800 },
                                             deviceScaleFactor: 2.625 });
  const page = await context.newPage();
  await page.goto(site.url + '?test');
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  // The picture fits the screen's width at a whole scale: one device pixel per pixel.
  const fit = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { scale: Number(c.dataset.scale), right: c.getBoundingClientRect().right,
             width: document.documentElement.clientWidth };
  });
  assert.equal(fit.scale, 1);
  assert.ok(fit.right <= fit.width, `the picture reaches ${fit.right} of ${fit.width}`);
  assert.deepEqual(await page.$$eval('#pad button', (b) => b.map((e) => Number(e.dataset.vk))), [27, 38, 37, 40, 39, 32]);
  await page.tap('#pad .space');
  await page.waitForFunction(() => mgTest.state().phase !== 0 && mgTest.state().hour === 9);
  await page.tap('#pad .left');
  assert.deepEqual((await page.evaluate(() => mgTest.state())).keys, [32, 37]);
  await context.close();
});
