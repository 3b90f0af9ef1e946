// Start-up failures in the page: a data file of the wrong kind gets the game's own box,
// a missing or spoiled file a box that names it, as on the desktop; afterwards the page
// says the game could not start, and a new start takes the files as they are then.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launch, open, serve, SITE } from './support.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const real = (name) => fs.readFileSync(path.join(SITE, name));
// The first lines of a file of the site.
const lines = (name, n) => Buffer.from(real(name).toString('latin1').split('\n').slice(0, n).join('\n') + '\n', 'latin1');

// Opens the site with some files replaced and waits for the box.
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
  assert.equal(await page.isVisible('#canvas'), true);

  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.body.dataset.state === 'failed');
  assert.match(await page.textContent('#ended-text'), /始められませんでした/);

  // The player puts the right file back and starts again.
  delete site.files['mg-im.dat'];
  await page.click('#again');
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  assert.deepEqual(page.errors, []);
  await page.close();
  await site.close();
});

const cases = [
  ['the data file is missing', 'mg-im.dat', null],
  ['the data file is one record short', 'mg-im.dat', lines('mg-im.dat', 40)],
  ['the people sheet is missing', 'mg-human.bmp', null],
  ['the ingredient sheet is not a picture', 'mg-syokuzai.bmp', Buffer.from('not a picture\n')],
  ['the Gothic is missing', 'fonts/gothic.ttf', null],
  ['the Mincho is not a font', 'fonts/mincho.ttf', Buffer.from('not a font')],
];

for (const [what, file, content] of cases) {
  test(`${what}: the box names the file`, async () => {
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
