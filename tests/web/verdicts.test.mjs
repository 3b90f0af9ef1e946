// One verdict on a replay, wherever it is asked: for each of a table of files, the desktop's
// `moguriko --verify`, the render tool's `--day` and the page that is handed the file to
// watch give the same answer (the same outcome, another, refused for a file it was played
// with or for a malformed line, unreadable), with the same exit status from both programs.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { NATIVE, open, SITE, start, stop, tempDir } from './support.mjs';

const GOLDEN = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../data/days/first_day.mgday');

let browser, site, dir;
before(async () => {
  ({ browser, site } = await start());
  dir = tempDir();
});
after(async () => {
  await stop(browser, site);
  if (dir) fs.rmSync(dir, { recursive: true });
});

// A program of the desktop build run to its end: its exit status.
function status(program, args) {
  const exe = path.join(NATIVE, program);
  assert.ok(fs.existsSync(exe), `${exe} is missing: build the desktop game first (scripts/test.sh does)`);
  const r = spawnSync(exe, args, { encoding: 'utf8' });
  assert.equal(r.signal, null, `${program} ${args.join(' ')} was killed: ${r.stderr}`);
  return r.status;
}

// The golden day's text with one line changed.
const golden = fs.readFileSync(GOLDEN, 'utf8');
const edited = (pattern, replace) => {
  const text = golden.replace(pattern, replace);
  assert.notEqual(text, golden, `${pattern} is not in the golden day`);
  return text;
};
// Ten yen more in the takings and the net profit, consistently: the reader takes it (the
// verdict's thresholds lie far from these figures), but the day does not play to it.
const richer = edited(/^takings (-?\d+)\nwaste (\d+)\nnet (-?\d+)$/m,
                      (_, t, w, n) => `takings ${Number(t) + 10}\nwaste ${w}\nnet ${Number(n) + 10}`);

const CASES = [
  { what: 'the same outcome', text: golden, kind: 'same', status: 0 },
  { what: 'another outcome', text: richer, kind: 'differs', status: 1 },
  { what: 'another data file', text: edited(/^data mg-im\.dat xxh3-128 [0-9a-f]{32}$/m, `data mg-im.dat xxh3-128 ${'0'.repeat(32)}`),
    kind: 'refused', status: 2 },
  { what: 'a malformed line', text: golden.slice(0, golden.indexOf('\nkeys ') + 1), kind: 'refused', status: 2 },
  { what: 'a file that cannot be read', text: null, kind: 'unreadable', status: 3 },
];

// What the page says of a file handed to it to watch: the verdict of its refusal, or of the
// day played to its results at the fastest speed. A file that cannot be read is one whose
// bytes the browser fails to give (as when it was removed after it was chosen).
async function pageVerdict(page, text) {
  await page.evaluate(async ({ text }) => {
    const file = new File([text ?? ''], 'day.mgday');
    if (text === null) Blob.prototype.text = () => Promise.reject(new Error('the file has gone'));
    const data = new DataTransfer();
    data.items.add(file);
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, { text });
  await page.waitForFunction(() => {
    const problem = document.getElementById('days-problem');
    return (!problem.hidden && problem.dataset.verdict) || document.body.dataset.watching;
  });
  if (await page.evaluate(() => document.body.dataset.watching === 'playing')) {
    await page.click('#speeds button:last-child');
    await page.waitForFunction(() => document.body.dataset.watching === 'results', null, { timeout: 60000 });
    return page.evaluate(() => document.body.dataset.verdict);
  }
  return page.evaluate(() => document.getElementById('days-problem').dataset.verdict);
}

test('--verify, render --day and the page give one answer for each file', async () => {
  for (const [i, c] of CASES.entries()) {
    const file = path.join(dir, `case${i}.mgday`);
    if (c.text !== null) fs.writeFileSync(file, c.text);
    assert.equal(status('moguriko', ['--verify', file]), c.status, `--verify: ${c.what}`);
    assert.equal(status('render', ['--data', SITE, '--day', file]), c.status, `render --day: ${c.what}`);
    const page = await open(browser, site.url);
    assert.equal(await pageVerdict(page, c.text), c.kind, `the page: ${c.what}`);
    await page.close();
  }
});
