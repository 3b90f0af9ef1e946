// The README's pictures of the game in a browser: the page in headless Chromium at a busy
// moment of the shop, the same moment as shop.png (seed 2, tick 1550), played through the
// test site's mgTest so that it is the same every time.
//
//   OUT.png     a desktop window whose height takes the picture at one device pixel per
//               pixel, with the key guide beside it (docs/screenshots/browser.png)
//   PHONE.png   a phone held sideways, 844 x 390 at 2 device pixels per CSS pixel, with the
//               on-screen keys (docs/screenshots/browser-phone.png)
//
//   node scripts/web-screenshot.mjs OUT.png [PHONE.png]    (scripts/screenshots.sh runs it)
import { launch, open, serve } from '../tests/web/support.mjs';

const [out, phone] = process.argv.slice(2);
const site = await serve();
const browser = await launch();

async function shoot(page, file) {
  await page.evaluate(() => {
    mgTest.play(2, '270:space 271:auto 1550:shot=shop');
    mgTest.step();
  });
  await page.screenshot({ path: file });
  console.log(file);
}

const page = await open(browser, site.url, { viewport: { width: 1000, height: 600 } });
const bar = await page.evaluate(() => document.getElementById('bar').offsetHeight);
await page.setViewportSize({ width: 1000, height: 416 + bar + 24 });
await shoot(page, out);

if (phone) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2,
                                             hasTouch: true, isMobile: true });
  await shoot(await open(context, site.url), phone);
  await context.close();
}
await browser.close();
await site.close();
