// The game installed from the browser: Chromium's own check finds nothing that stops it
// (the manifest, the icons, the worker), in a player's kind of profile; the manifest's
// icons are the sizes it says; the maskable one covers its square, and a phone's mask cuts
// nothing of it but the floor and the counter.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, test } from 'node:test';

import { launchProfile, serve, SITE, tempDir } from './support.mjs';

let profile, context, site;
before(async () => {
  profile = tempDir();
  context = await launchProfile(profile);
  site = await serve({}, SITE);
});
after(async () => {
  await context?.close();
  await site?.close();
  if (profile) fs.rmSync(profile, { recursive: true });
});

test('Chromium finds nothing that stops the players\' site from being installed', async () => {
  const page = await context.newPage();
  await page.goto(site.url);
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const cdp = await context.newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  assert.match(manifest.url, /manifest\.webmanifest$/);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  await page.close();
});

// Each icon of the manifest as the page decodes it: its size and, for the maskable one,
// how much of it is see-through and which of its pixels outside the circle that every
// mask leaves whole (4/5 of the width across, in the middle) differ from the colour at
// the left end of their row: the floor, or the counter that runs across the square.
function icons(url) {
  return context.newPage().then(async (page) => {
    await page.goto(url + 'manifest.webmanifest');
    const manifest = JSON.parse(await page.evaluate(() => document.body.innerText));
    const seen = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
      const img = new Image();
      img.src = icon.src;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const ctx = c.getContext('2d');
      ctx.drawImage(img, 0, 0);
      const d = ctx.getImageData(0, 0, c.width, c.height).data;
      let seeThrough = 0, cut = 0;
      const r = 0.4 * c.width, m = c.width / 2;
      for (let y = 0; y < c.height; ++y)
        for (let x = 0; x < c.width; ++x) {
          const i = (y * c.width + x) * 4, row = y * c.width * 4;
          seeThrough += d[i + 3] < 255;
          if (Math.hypot(x + 0.5 - m, y + 0.5 - m) > r &&
              (d[i] !== d[row] || d[i + 1] !== d[row + 1] || d[i + 2] !== d[row + 2])) ++cut;
        }
      return { ...icon, size: `${img.naturalWidth}x${img.naturalHeight}`, seeThrough, cut };
    })), manifest.icons);
    await page.close();
    return { manifest, seen };
  });
}

test('the manifest names the game and its icons, each the size it says', async () => {
  const { manifest, seen } = await icons(site.url);
  assert.deepEqual([manifest.name, manifest.short_name], ['モグリコ', 'moguriko']);
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display), manifest.display);
  assert.equal(manifest.orientation, 'landscape');
  // The installed game opens on the page's own colours.
  const page = await context.newPage();
  await page.goto(site.url);
  const colours = await page.evaluate(([background, theme]) => {
    const rgb = (c) => {
      const probe = document.createElement('div');
      probe.style.color = c;
      document.body.append(probe);
      const seen = getComputedStyle(probe).color;
      probe.remove();
      return seen;
    };
    return { page: getComputedStyle(document.body).backgroundColor, background: rgb(background), theme: rgb(theme),
             meta: rgb(document.querySelector('meta[name="theme-color"]').content) };
  }, [manifest.background_color, manifest.theme_color]);
  await page.close();
  assert.deepEqual(colours, { page: colours.page, background: colours.page, theme: colours.page, meta: colours.page });
  for (const icon of seen) assert.equal(icon.size, icon.sizes, icon.src);
  const any = seen.filter((i) => i.purpose === 'any').map((i) => i.sizes).sort();
  assert.deepEqual(any, ['192x192', '512x512']);
  const maskable = seen.filter((i) => i.purpose === 'maskable');
  assert.equal(maskable.length, 1);
  assert.equal(maskable[0].seeThrough, 0, 'the maskable icon has see-through pixels');
  assert.equal(maskable[0].cut, 0, 'a mask cuts into the cook or the hamburger');
});
