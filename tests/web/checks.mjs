// What the browser's end-to-end tests check of the page, in any engine: each probe runs in
// the page through an `evaluate(f)` that playwright's pages, puppeteer's and those of
// engines.mjs all have.
import assert from 'node:assert/strict';

// What the page shows: the visible picture's box in CSS pixels, how many device pixels a
// game pixel takes, whether it is smoothed and from what; the keys' boxes; the layout.
export function shown(page) {
  return page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; };
    const picture = [...document.querySelectorAll('#screen canvas')].filter((c) => !c.hidden);
    const canvas = picture[0];
    const keys = {};
    for (const k of document.querySelectorAll('.keys button')) if (k.offsetParent) keys[k.className] = box(k);
    return {
      pictures: picture.length,
      picture: box(canvas),
      id: canvas.id,
      backing: [canvas.width, canvas.height],
      rendering: getComputedStyle(canvas).imageRendering,
      dpr: devicePixelRatio,
      view: { w: document.documentElement.clientWidth, h: innerHeight },
      layout: document.body.dataset.layout,
      keys,
      scrolled: scrollY,
    };
  });
}

export const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
// The gap between two boxes: 0 when they touch or overlap.
const gap = (a, b) => Math.hypot(Math.max(0, a.x - (b.x + b.w), b.x - (a.x + a.w)),
                                 Math.max(0, a.y - (b.y + b.h), b.y - (a.y + a.h)));
export const ARROWS = ['up', 'left', 'right', 'down'];

// Checks the on-screen keys against the picture and the screen.
export function checkKeys(s, what) {
  assert.deepEqual(Object.keys(s.keys).sort(), ['down', 'esc', 'left', 'right', 'space', 'up'], what);
  for (const [name, k] of Object.entries(s.keys)) {
    assert.ok(k.w >= 44 && k.h >= 44, `${what}: ${name} is ${k.w} x ${k.h}`);
    assert.ok(k.x >= 0 && k.y >= 0 && k.x + k.w <= s.view.w && k.y + k.h <= s.view.h,
              `${what}: ${name} is off the screen at ${JSON.stringify(k)}`);
    assert.ok(!overlap(k, s.picture), `${what}: ${name} lies over the picture`);
  }
  for (const a of ARROWS)
    assert.ok(gap(s.keys.esc, s.keys[a]) >= 44, `${what}: Esc is beside ${a} (${gap(s.keys.esc, s.keys[a])} px apart)`);
}

// What the page says over the picture: the two languages, the command, the contrast of
// each against the panel (WCAG's ratio), and whether the panel covers the picture's place.
export function status(page) {
  return page.evaluate(() => {
    const rgb = (c) => c.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number);
    const luminance = (c) => {
      const [r, g, b] = rgb(c).map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const contrast = (el) => {
      const a = luminance(getComputedStyle(el).color), b = luminance(getComputedStyle(document.getElementById('status')).backgroundColor);
      return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
    };
    const el = (id) => document.getElementById(id);
    const box = (e) => JSON.stringify(e.getBoundingClientRect());
    return {
      visible: !el('status').hidden && el('status').offsetParent !== null,
      ja: el('status-ja').textContent,
      en: el('status-en').textContent,
      enLang: el('status-en').lang,
      how: el('status-how').hidden ? '' : el('status-how').textContent,
      contrast: Math.min(contrast(el('status-ja')), contrast(el('status-en'))),
      over: box(el('status')) === box(el('screen')),
      retry: !el('retry').hidden,
    };
  });
}

// Checks that it is there and can be read.
export function readable(s, what) {
  assert.equal(s.visible, true, `${what}: nothing said`);
  assert.match(s.ja, /[\u3040-\u30ff\u4e00-\u9fff]/, `${what}: no Japanese: ${s.ja}`);
  assert.equal(s.enLang, 'en');
  assert.ok(s.en.length > 0, `${what}: no English`);
  assert.ok(s.contrast >= 7, `${what}: contrast ${s.contrast.toFixed(2)}`);
  assert.equal(s.over, true, `${what}: not over the picture`);
}
