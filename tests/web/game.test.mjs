// The game in Chromium, played with real key events on the served site: the title, the
// shop, the cook's walk, the farewell and a new start, the keys' codes, a page held back
// by the browser and the beep. Only pixels that do not depend on chance are checked,
// against render's pictures of the same moments.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { AREA, compare, count, eventually, GROWN, LOGO, native, open, RED, SITE, seen, start, state, stop, tempDir } from './support.mjs';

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

const matches = (page, png, rect) => compare(page, path.join(shots, png), rect).then((d) => d === null);

test('the title grows its logo about its centre', async () => {
  // The red of the logo in the first frame, read as the page says the game has started.
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
  await context.addInitScript(([x0, y0, x1, y1]) => {
    new MutationObserver((_, observer) => {
      if (document.body.dataset.state !== 'running') return;
      observer.disconnect();
      const d = document.getElementById('canvas').getContext('2d').getImageData(x0, y0, x1 - x0 + 1, y1 - y0 + 1).data;
      window.firstRed = 0;
      for (let i = 0; i < d.length; i += 4) window.firstRed += d[i] === 255 && d[i + 1] === 0 && d[i + 2] === 0;
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-state'] });
  }, LOGO);
  const page = await open(context, site.url);
  await eventually(page, 'the logo to grow', async () => (await count(page, ...LOGO, RED)) > GROWN);
  const early = await page.evaluate(() => window.firstRed);
  const grown = await count(page, ...LOGO, RED);
  assert.ok(early < grown / 4, `the logo did not start small (${early} red pixels, then ${grown})`);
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
  await context.close();
});

test('Space opens the shop and an arrow walks the cook, without a click and without scrolling', async () => {
  // A window lower than the picture, so that the page could scroll.
  const page = await open(browser, site.url, { viewport: { width: 800, height: 380 } });
  assert.ok(await page.evaluate(() => document.scrollingElement.scrollHeight > innerHeight), 'the page cannot scroll');
  await page.keyboard.press('Space');
  await eventually(page, 'the shop to open', () => matches(page, 'opened.png', CLOCK));
  assert.ok(await matches(page, 'opened.png', COOK_IN_AISLE), 'the cook does not stand in the aisle');
  assert.equal(await count(page, ...at(120, 60, 180, 120), RED), 0, 'the logo is still there');

  await page.keyboard.press('ArrowLeft');
  await eventually(page, 'the cook to reach the panel', () => matches(page, 'panel.png', COOK_AT_PANEL));
  assert.ok(await matches(page, 'panel.png', LAMP), 'the lamp of the panel is not lit');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('PageDown');
  assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page scrolled');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('keys reach the game as the desktop\'s virtual-key codes, auto-repeat included', async () => {
  const page = await open(browser, site.url);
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
  const page = await open(browser, site.url);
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
  const page = await open(browser, site.url);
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
  assert.equal(await page.isVisible('#page'), false);
  assert.match(await page.textContent('#ended-text'), /終わりました/);

  await page.click('#again');
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  await eventually(page, 'the logo to grow again', async () => (await count(page, ...LOGO, RED)) > GROWN);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a page held back by the browser fires a late timer once when it runs again', async () => {
  // A background tab's timers are held back; so are those of a page whose main thread is
  // busy, which is what happens here: the shop's clock is late by fifteen ticks. The
  // driver fires the late tick once, in one wake-up of the page, and keeps its beat.
  const page = await open(browser, site.url);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => mgTest.state().systemEvents >= 3);
  const before = await page.evaluate(() => {
    const now = mgTest.state().systemEvents;
    const start = performance.now();
    while (performance.now() - start < 1500);
    return now;
  });
  await page.waitForFunction((n) => mgTest.state().systemEvents >= n + 3, before);
  assert.equal((await seen(page)).mostInAWake, 1, 'ticks fired together in one wake-up');
  await page.close();
});

test('the beep sounds through Web Audio, and only once a key was pressed', async () => {
  const context = await browser.newContext();
  // Records every tone the page starts.
  await context.addInitScript(() => {
    window.tones = [];
    window.audio = null;
    const Base = window.AudioContext;
    window.AudioContext = class extends Base {
      constructor(...args) {
        super(...args);
        window.audio = this;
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
  assert.equal(await page.evaluate(() => window.audio), null, 'audio before any key');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.audio?.state === 'running' && mgTest.state().phase === 1);
  // The cook stands in the aisle at row 1: up to row 0, then up against the edge, which
  // the game refuses with a beep.
  assert.deepEqual((await seen(page)).cook, [1, 1]);
  await page.keyboard.press('ArrowUp');
  await page.waitForFunction(() => mgTest.state().cook[1] === 0 && mgTest.state().action === 0);
  assert.equal((await seen(page)).beeps, 0);
  await page.keyboard.press('ArrowUp');
  await page.waitForFunction(() => mgTest.state().beeps === 1);
  await page.waitForFunction(() => window.tones.length > 0);
  assert.deepEqual(await page.evaluate(() => window.tones), [880]);
  // Two seconds later the sound device is let go, and a beep takes it again.
  await page.waitForFunction(() => window.audio.state === 'suspended');
  await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowUp', code: 'ArrowUp' })));
  await page.waitForFunction(() => mgTest.state().beeps === 2 && window.tones.length === 2);
  await context.close();
});
