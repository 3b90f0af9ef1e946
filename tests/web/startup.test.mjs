// Start-up in the page, and what the player reads when it fails. While the program loads,
// and when the page cannot fetch what the game needs (the server answers 404, cannot be
// reached, or the page was opened as a file), the page says so over the picture, light
// on dark, in Japanese with the English beneath, naming the file; once the file is back,
// the player can try again. A file that arrives but is of the wrong kind or spoiled is
// the game's to report: its own box for a data file of the wrong kind, a box that names
// the file otherwise, as on the desktop; afterwards the page says the game could not
// start, and a new start takes the files as they are then.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { readable, status } from './checks.mjs';
import { launch, open, serve, SITE } from './support.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const real = (name) => fs.readFileSync(path.join(SITE, name));
// The first lines of a file of the site.
const lines = (name, n) => Buffer.from(real(name).toString('latin1').split('\n').slice(0, n).join('\n') + '\n', 'latin1');

test('while the program loads the page says so, readably', async () => {
  const site = await serve();
  const page = await browser.newPage();
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/moguriko.wasm', async (route) => { await held; await route.continue(); });
  await page.goto(site.url);
  const s = await status(page);
  readable(s, 'loading');
  assert.match(s.en, /Loading/);
  assert.equal(s.retry, false);
  release();
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  assert.equal((await status(page)).visible, false);
  await page.close();
  await site.close();
});

// Files the page cannot fetch: what it says, by the file and the answer.
const unfetched = [
  ['the data file is missing', 'mg-im.dat', null, /The server answered 404 Not Found for mg-im\.dat/],
  ['the people sheet is missing', 'mg-human.bmp', null, /404 Not Found for mg-human\.bmp/],
  ['the first Gothic is missing', 'fonts/gothic-first.ttf', null, /404 Not Found for fonts\/gothic-first\.ttf/],
  ['the data file cannot be reached', 'mg-im.dat', 'abort', /mg-im\.dat could not be fetched: the server cannot be reached/],
  ['the program is missing', 'moguriko.wasm', null, /404 Not Found for moguriko\.wasm/],
  ['the loader is missing', 'moguriko.js', null, /404 Not Found for moguriko\.js/],
];

for (const [what, file, how, says] of unfetched) {
  test(`${what}: the page names it over the picture`, async () => {
    const site = await serve(how === null ? { [file]: null } : {});
    const page = await browser.newPage();
    if (how === 'abort') await page.route(`**/${file}`, (route) => route.abort('connectionrefused'));
    await page.goto(site.url);
    await page.waitForFunction(() => document.body.dataset.state === 'failed');
    const s = await status(page);
    readable(s, what);
    assert.match(s.en, says);
    assert.ok(s.ja.includes(file), `the Japanese does not name ${file}: ${s.ja}`);
    assert.equal(s.retry, true);
    if (file.startsWith('moguriko.')) return page.close().then(() => site.close());

    // The file is back: trying again starts the game.
    delete site.files[file];
    await page.unroute(`**/${file}`);
    await page.click('#retry');
    await page.waitForFunction(() => document.body.dataset.state === 'running');
    assert.equal((await status(page)).visible, false);
    await page.close();
    await site.close();
  });
}

test('opened as a file, the page says the game must be served, and how', async () => {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(path.join(SITE, 'index.html')).href);
  await page.waitForFunction(() => document.body.dataset.state === 'failed');
  const s = await status(page);
  readable(s, 'file://');
  assert.match(s.en, /must be served by a web server/);
  assert.match(s.en, /scripts\/web\.sh/);
  assert.equal(s.how, 'python3 -m http.server 8000 --bind 127.0.0.1');
  await page.close();
});

// Opens the site with some files replaced and waits for the game's box.
async function failing(files) {
  const site = await serve(files);
  const page = await open(browser, site.url);
  await page.waitForFunction(() => document.getElementById('box').open);
  const box = {
    caption: await page.textContent('#box-caption'),
    text: await page.textContent('#box-text'),
    critical: await page.evaluate(() => document.getElementById('box').classList.contains('critical')),
  };
  return { site, page, box };
}

test('a data file of the wrong kind is refused with the game\'s own box', async () => {
  // The right first line, but in UTF-8 rather than Shift-JIS.
  const body = real('mg-im.dat');
  const utf8 = Buffer.concat([Buffer.from('-モグリコ-'), body.subarray(body.indexOf(0x0a) - 1)]);
  const { site, page, box } = await failing({ 'mg-im.dat': utf8 });
  assert.deepEqual(box, { caption: 'エラー', text: '「モグリコ」用のデータファイルでは、ありませでした。', critical: true });

  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.body.dataset.state === 'failed');
  assert.match(await page.textContent('#ended-text'), /始められませんでした/);
  assert.equal(await page.getAttribute('#ended-en', 'lang'), 'en');

  // The player puts the right file back and starts again.
  delete site.files['mg-im.dat'];
  await page.click('#again');
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  assert.deepEqual(page.errors, []);
  await page.close();
  await site.close();
});

const spoiled = [
  ['the data file is one record short', 'mg-im.dat', lines('mg-im.dat', 40)],
  ['the ingredient sheet is not a picture', 'mg-syokuzai.bmp', Buffer.from('not a picture\n')],
  ['the Mincho is not a font', 'fonts/mincho.ttf', Buffer.from('not a font')],
];

for (const [what, file, content] of spoiled) {
  test(`${what}: the game's box names the file`, async () => {
    const { site, page, box } = await failing({ [file]: content });
    assert.equal(box.caption, 'エラー / Error');
    assert.equal(box.critical, true);
    // In Japanese, with the English beneath.
    assert.match(box.text, /^ゲームを始められません。.*\nThe game cannot start: /);
    assert.ok(box.text.includes(file), `the message does not name ${file}: ${box.text}`);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.body.dataset.state === 'failed');
    await page.close();
    await site.close();
  });
}
