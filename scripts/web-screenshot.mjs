// The README's picture of the game in a browser (docs/screenshots/browser.png): the page
// in headless Chromium at a busy moment of the shop, the same moment as shop.png (seed 2,
// tick 1550), played through the page's test interface so that it is the same every time.
//
//   node scripts/web-screenshot.mjs OUT.png    (scripts/screenshots.sh runs it)
import { launch, open, serve } from '../tests/web/support.mjs';

const out = process.argv[2];
const site = await serve();
const browser = await launch();
const page = await open(browser, site.url + '?test', { viewport: { width: 720, height: 500 } });
await page.evaluate(() => {
  mgTest.play(2, '270:space 271:auto 1550:shot=shop');
  mgTest.step();
});
await page.screenshot({ path: out });
await browser.close();
await site.close();
console.log(out);
