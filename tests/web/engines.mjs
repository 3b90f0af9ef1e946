// The browser engines players bring, behind one small interface, so that one test body runs
// in each (engines.test.mjs):
//
//   chromium  Debian's Chromium, through playwright-core (the DevTools protocol);
//   firefox   Debian's Firefox ESR, through puppeteer-core over WebDriver BiDi;
//   webkit    WebKitGTK's MiniBrowser, Safari's engine, through WebKitWebDriver over W3C
//             WebDriver, on a virtual X server of its own.
//
//   const browser = await engine('webkit');
//   const page = await browser.open(url, { width, height, scale, touch });
//   await page.evaluate(f, arg)      f(arg) run in the page, its result (a promise awaited)
//   await page.until(what, f, arg)   waits until f(arg) gives something true, and gives it
//   await page.press('Space')        a real key press ('Space', 'Escape', 'ArrowLeft' ...)
//   await page.tap('#retry')         the element touched where the engine can touch, else clicked
//   await page.touch()               a player's first touch of the page
//   await page.screenshot(file)      what the page shows, as a PNG file
//   await page.reload(); await page.close(); await browser.close();
//
// What each driver can make of a phone is in browser.can: `touch` (real touch events;
// WebKit's WebDriver has none, and a pointer event of the touch kind dispatched in the page
// stands in for the first touch, while its keys are clicked) and `scale` (device pixels
// per CSS pixel; WebKit takes whole numbers, through GDK_SCALE, and its window is never
// narrower than MiniBrowser's toolbar, 447 px).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launch, poll } from './support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const modules = path.resolve(process.env.MG_WEB_TEST_DIR || here);
const required = createRequire(path.join(modules, 'package.json'));

export const ENGINES = ['chromium', 'firefox', 'webkit'];

// Polls f in the page until it gives something true; fails after 15 seconds, naming `what`.
const until = (page, what, f, arg) => poll(what, () => page.evaluate(f, arg), { within: 15000 });

// The middle of the picture, where a first touch lands on nothing but the picture.
const middle = () => {
  const r = document.getElementById('screen').getBoundingClientRect();
  return [r.x + r.width / 2, r.y + r.height / 2];
};

export function engine(name) {
  switch (name) {
    case 'chromium': return chromiumEngine();
    case 'firefox': return firefoxEngine();
    case 'webkit': return webkitEngine();
    default: throw new Error(`no engine '${name}': one of ${ENGINES.join(', ')}`);
  }
}

// A page of playwright or of puppeteer, whose calls are alike, behind the interface; `keys`
// names the keys the driver knows by another name, and closing the page closes `context`.
function drivenPage(page, context, touch, keys = {}) {
  const self = {
    evaluate: (f, arg) => page.evaluate(f, arg),
    until: (what, f, arg) => until(self, what, f, arg),
    press: (key) => page.keyboard.press(keys[key] || key),
    tap: (selector) => (touch ? page.tap(selector) : page.click(selector)),
    touch: async () => page.touchscreen.tap(...await page.evaluate(middle)),
    screenshot: (file) => page.screenshot({ path: file }),
    reload: () => page.reload(),
    close: () => context.close(),
  };
  return self;
}

// ---- Chromium -----------------------------------------------------------------------------------

async function chromiumEngine() {
  const browser = await launch();
  return {
    can: { touch: true, scale: true },
    async open(url, { width = 1000, height = 700, scale = 1, touch = false } = {}) {
      const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale,
                                                 isMobile: touch, hasTouch: touch });
      const page = await context.newPage();
      await page.goto(url);
      return drivenPage(page, context, touch);
    },
    close: () => browser.close(),
  };
}

// ---- Firefox --------------------------------------------------------------------------------------

async function firefoxEngine() {
  const puppeteer = required('puppeteer-core');
  // Firefox writes its profile and caches under HOME.
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'moguriko-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.MG_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    env: { ...process.env, HOME: home },
  });
  // Puppeteer knows Space by the character it types.
  const keys = { Space: ' ' };
  return {
    can: { touch: true, scale: true },
    async open(url, { width = 1000, height = 700, scale = 1, touch = false } = {}) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: touch, hasTouch: touch });
      await page.goto(url);
      return drivenPage(page, context, touch, keys);
    },
    async close() {
      await browser.close();
      fs.rmSync(home, { recursive: true, force: true });
    },
  };
}

// ---- WebKit -----------------------------------------------------------------------------------------

const MINIBROWSER = process.env.MG_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// WebDriver's codes of the keys the game takes.
const KEY_CODES = { Space: '\uE00D', Escape: '\uE00C', Enter: '\uE007', ArrowLeft: '\uE012', ArrowUp: '\uE013',
                    ArrowRight: '\uE014', ArrowDown: '\uE015' };

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A virtual X server on a display it picks itself; its number.
function xvfb() {
  return new Promise((resolve, reject) => {
    const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2800x2800x24', '-nolisten', 'tcp'],
                        { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let said = '';
    child.stdio[3].on('data', (d) => {
      said += d;
      if (said.includes('\n')) resolve({ child, display: ':' + said.trim() });
    });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it said its display`)));
  });
}

const DRIVER_LOG = path.join(process.env.MG_WEB_TEST_DIR || os.tmpdir(), 'webkit-driver.log');

// WebKitWebDriver on a free port, its MiniBrowsers drawn with `scale` device pixels to a CSS
// pixel; a W3C WebDriver client of it. The driver, the MiniBrowser it starts and WebKit's
// processes make one process group, which `stop` ends whole; what they say goes to
// webkit-driver.log in the tests' folder (begun anew by each run), whose last lines an error
// about an unanswered command quotes.
async function webdriver(display, scale) {
  const port = await freePort();
  const log = fs.openSync(DRIVER_LOG, 'a');
  fs.writeSync(log, `---- WebKitWebDriver on port ${port}, GDK_SCALE=${scale}, ${new Date().toISOString()}\n`);
  const child = spawn(process.env.MG_WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`], {
    env: { ...process.env, DISPLAY: display, GDK_SCALE: String(scale) },
    stdio: ['ignore', log, log],
    detached: true,
  });
  fs.closeSync(log);
  const said = () => fs.readFileSync(DRIVER_LOG, 'utf8').trimEnd().split('\n').slice(-15).join('\n');
  const base = `http://127.0.0.1:${port}`;
  // Every command is answered within a minute (a page load or a script gives up within
  // half of one), or fails naming itself (`noAnswer` set when it went unanswered), rather
  // than holding the test until CTest's timeout without a word of where it stood.
  async function send(method, url, body) {
    let r;
    try {
      r = await fetch(base + url, { method, headers: { 'content-type': 'application/json' },
                                    body: body === undefined ? undefined : JSON.stringify(body),
                                    signal: AbortSignal.timeout(60000) });
    } catch (e) {
      const timedOut = e.name === 'TimeoutError';
      throw Object.assign(new Error(`WebDriver ${method} ${url}: ${timedOut ? 'no answer within a minute' : e.message}` +
                                    (timedOut ? `; the driver's last words (${DRIVER_LOG}):\n${said()}` : '')),
                          { noAnswer: timedOut });
    }
    const answer = await r.json();
    if (!r.ok) throw new Error(`WebDriver ${method} ${url}: ${answer.value?.error}: ${answer.value?.message}`);
    return answer.value;
  }
  const stop = () => {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // Already gone.
    }
  };
  let why = 'it is not ready';
  const ready = () => send('GET', '/status').then((s) => s.ready, (e) => { why = e.message; return false; });
  try {
    await poll('WebKitWebDriver', ready);
  } catch {
    stop();
    throw new Error(`WebKitWebDriver does not answer: ${why}\n${said()}`);
  }
  return { scale, send, stop };
}

async function webkitEngine() {
  fs.writeFileSync(DRIVER_LOG, '');
  const x = await xvfb();
  let driver = null;
  // A page in a session of its own.
  async function openPage(url, { width = 1000, height = 700, scale = 1 } = {}) {
    // GDK_SCALE is read by MiniBrowser as it starts, from the driver's environment.
    if (driver?.scale !== scale) {
      driver?.stop();
      driver = null;
      driver = await webdriver(x.display, scale);
    }
    const { send } = driver;
    const { sessionId } = await send('POST', '/session', {
      // A load or a script that never ends fails its command within half a minute, rather
      // than holding the test until CTest's timeout.
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
                                     timeouts: { pageLoad: 30000, script: 30000 } } },
    });
    const session = `/session/${sessionId}`;
    const self = {
      // Run as an asynchronous script, so that a promise is awaited however the driver
      // takes one; an exception in the page comes back as one here.
      async evaluate(f, arg) {
        const r = await send('POST', `${session}/execute/async`, {
          script: `const done = arguments[arguments.length - 1];
                   Promise.resolve().then(() => (${f})(arguments[0]))
                     .then((value) => done({ value }), (e) => done({ error: String(e && e.stack || e) }));`,
          args: [arg === undefined ? null : arg],
        });
        if ('error' in r) throw new Error(r.error);
        return r.value;
      },
      until: (what, f, a) => until(self, what, f, a),
      press: (key) => send('POST', `${session}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions: [
        { type: 'keyDown', value: KEY_CODES[key] || key }, { type: 'keyUp', value: KEY_CODES[key] || key }] }] }),
      async tap(selector) {
        const element = await send('POST', `${session}/element`, { using: 'css selector', value: selector });
        await send('POST', `${session}/element/${Object.values(element)[0]}/click`, {});
      },
      touch: () => self.evaluate(() => window.dispatchEvent(
        new PointerEvent('pointerdown', { pointerType: 'touch', isPrimary: true, bubbles: true }))),
      screenshot: async (file) => fs.writeFileSync(file, Buffer.from(await send('GET', `${session}/screenshot`), 'base64')),
      reload: () => send('POST', `${session}/refresh`, {}),
      // A session that cannot be closed takes its driver with it: the next page starts a
      // new one.
      async close() {
        try {
          await send('DELETE', session);
        } catch (e) {
          if (driver?.send === send) {
            driver.stop();
            driver = null;
          }
          throw e;
        }
      },
    };
    // The window's size is the page's plus MiniBrowser's toolbar.
    await send('POST', `${session}/window/rect`, { width, height });
    const [w, h] = await self.evaluate(() => [innerWidth, innerHeight]);
    if (w !== width || h !== height) await send('POST', `${session}/window/rect`, { width: 2 * width - w, height: 2 * height - h });
    await send('POST', `${session}/url`, { url });
    return self;
  }
  return {
    can: { touch: false, scale: true },
    // No touch screen: see `can`. A driver that leaves the opening of a page unanswered (a
    // run on a loaded machine once stood still for minutes where a test opened its page
    // with a new driver) is ended with its browser, and a new one opens the page once more.
    async open(url, options) {
      try {
        return await openPage(url, options);
      } catch (e) {
        if (!e.noAnswer) throw e;
        console.error(`webkit: ${e.message}\nwebkit: the driver is started again`);
        driver?.stop();
        driver = null;
        return openPage(url, options);
      }
    },
    async close() {
      driver?.stop();
      x.child.kill();
    },
  };
}
