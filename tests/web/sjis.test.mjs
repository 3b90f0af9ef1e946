// The page decodes Shift-JIS as the desktop does: its decoder (the browser's TextDecoder
// behind the game's own check) and the desktop's (glibc's CP932, dumped by the
// sjis_table tool) give the same text, or the same refusal, for every sequence of one and
// of two bytes.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { native, open, start, stop } from './support.mjs';

let browser, site;
before(async () => ({ browser, site } = await start()));
after(() => stop(browser, site));

test('the page\'s decoder agrees with the desktop\'s on every one- and two-byte sequence', async () => {
  const desktop = native('sjis_table').trimEnd().split('\n');
  assert.equal(desktop.length, 256 + 65536);
  const page = await open(browser, site.url);
  const web = await page.evaluate(() => {
    const hex = (n, w) => n.toString(16).toUpperCase().padStart(w, '0');
    const sequences = [];
    for (let a = 0; a < 256; ++a) sequences.push([a]);
    for (let a = 0; a < 256; ++a) for (let b = 0; b < 256; ++b) sequences.push([a, b]);
    return mgTest.decode(sequences).map((cps, i) =>
      sequences[i].map((b) => hex(b, 2)).join('') + (cps ? cps.map((c) => ' ' + hex(c, 4)).join('') : ' -'));
  });
  const differ = web.filter((line, i) => line !== desktop[i]);
  assert.deepEqual(differ.slice(0, 20), [], `${differ.length} sequences decode differently`);
  // The table holds what the game must take and refuse: a kanji, NEC row 13, an IBM
  // extension, the user-defined area, a lone lead byte, a lone 0x80.
  for (const line of ['8ABF 6F22', '8740 2460', 'FA40 2170', 'F040 E000', '81 -', '80 -'])
    assert.ok(web.includes(line), line);
});
