// Game controllers through the Gamepad API, with a stand-in for navigator.getGamepads (no
// browser here can plug in a real one): the desktop's mapping, one key per push, the
// stick's dead zone and hysteresis, controllers plugged in and pulled out, and nothing
// looked at while none is connected.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { eventually, frame, open, seen, start, stop } from './support.mjs';

let browser, site;
before(async () => ({ browser, site } = await start()));
after(() => stop(browser, site));

// The stand-in: controllers the test plugs in, moves and pulls out, and a count of the
// page's looks at them.
function standIn() {
  window.pads = [];
  window.looks = 0;
  navigator.getGamepads = () => { ++window.looks; return window.pads.slice(); };
  window.plug = (index, mapping = 'standard') => {
    window.pads[index] = {
      index, id: 'stand-in', connected: true, mapping, timestamp: 0,
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
      axes: [0, 0, 0, 0],
    };
    window.dispatchEvent(new Event('gamepadconnected'));
  };
  window.unplug = (index) => {
    window.pads[index] = null;
    window.dispatchEvent(new Event('gamepaddisconnected'));
  };
}

test('a controller plays with the desktop\'s mapping, and costs nothing unplugged', async () => {
  const context = await browser.newContext();
  await context.addInitScript(standIn);
  const page = await open(context, site.url);
  const looks = () => page.evaluate(() => window.looks);

  // None connected: at most the one look at start, and no loop after it.
  const idle = await looks();
  assert.ok(idle <= 1, `${idle} looks with no controller`);
  for (let i = 0; i < 5; ++i) await frame(page);
  assert.equal(await looks(), idle, 'the page looks for controllers while none is connected');

  // Changes the stand-in and waits until the page has looked at it since.
  const change = async (f, arg) => {
    const n = await page.evaluate(([f, arg]) => { (0, eval)(f)(arg); return window.looks; }, [f.toString(), arg]);
    await eventually(page, 'a look at the controllers', async () => (await looks()) > n);
  };
  const button = (i, pressed) => change(([i, pressed]) => { window.pads[0].buttons[i].pressed = pressed; }, [i, pressed]);
  const stick = (x, y) => change(([x, y]) => { window.pads[0].axes[0] = x; window.pads[0].axes[1] = y; }, [x, y]);
  const keys = async () => (await seen(page)).keys;

  await change(() => window.plug(0));
  await button(0, true);  // A on the title opens the shop
  await page.waitForFunction(() => mgTest.state().phase === 1);
  for (let i = 0; i < 5; ++i) await frame(page);  // held: no repeat
  await button(0, false);
  assert.deepEqual(await keys(), [32]);

  // The left stick, on SDL's scale: pushed beyond 16000 of 32767, let go below 8000.
  for (const [x, y] of [[0.3, 0], [0.49, 0], [1, 0], [0.3, 0], [0.49, 0], [0.2, 0], [0.5, 0], [0, 0], [0, 0.6], [0, -0.6], [0, 0]])
    await stick(x, y);
  assert.deepEqual(await keys(), [32, 39, 39, 40, 38]);

  // The d-pad, Back and Start; the buttons the game does not answer give nothing.
  for (const i of [12, 13, 14, 15, 8, 9, 1, 2, 3, 4, 6, 16]) {
    await button(i, true);
    await button(i, false);
  }
  assert.deepEqual(await keys(), [32, 39, 39, 40, 38, 38, 40, 37, 39, 27, 32]);

  // A controller the browser knows no standard layout for is left alone.
  await change(() => { window.plug(1, ''); window.pads[1].buttons[0].pressed = true; });
  assert.equal((await keys()).length, 11);

  // Pulled out with the stick pushed: a controller plugged in at that place starts at rest.
  await stick(1, 0);
  assert.equal((await keys()).at(-1), 39);
  await change(() => window.unplug(0));
  await change(() => { window.plug(0); window.pads[0].axes[0] = 1; });
  assert.deepEqual((await keys()).slice(-2), [39, 39]);

  // All pulled out: the looking stops.
  await page.evaluate(() => { window.pads = []; window.dispatchEvent(new Event('gamepaddisconnected')); });
  await frame(page);
  await frame(page);
  const last = await looks();
  for (let i = 0; i < 5; ++i) await frame(page);
  assert.equal(await looks(), last, 'the page goes on looking with no controller connected');
  assert.deepEqual(page.errors, []);
  await context.close();
});
