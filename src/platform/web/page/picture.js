// The picture: the game's canvas (656 x 416, the window's client area pixel for pixel)
// shown as large as its box allows.
//
// - "whole" (the default): the largest whole number of device pixels per pixel, 2 or
//   more, shown unsmoothed; where 2 does not fit, as "fill".
// - "fill": the largest size that fits. Unless that is a whole number of device pixels,
//   the picture is first enlarged by nearest neighbour to the next whole multiple, on a
//   canvas of its own, and the browser smooths that down: every pixel stays as wide as
//   the next and square, never the uneven pixels of a nearest-neighbour stretch.
//
// The player's choice is kept in the browser (localStorage); a browser that keeps
// nothing still plays, with the default.
'use strict';

(function (mg) {
  const W = 656, H = 416;
  const KEY = 'moguriko.picture';
  const $ = mg.$;
  const canvas = $('canvas'), smooth = $('smooth');
  let upscale = 0;   // the whole multiple on the smoothing canvas, 0 while the game's canvas is shown
  let context = null;

  function remembered() {
    try {
      return localStorage.getItem(KEY) === 'fill' ? 'fill' : 'whole';
    } catch {
      return 'whole';
    }
  }
  let mode = remembered();

  // How the picture fits a box of boxW x boxH CSS pixels on a screen of `dpr` device
  // pixels to one: its size in CSS pixels, device pixels per pixel, and the whole
  // multiple it is enlarged to before smoothing (0 for none).
  function fit(boxW, boxH, dpr, mode) {
    const f = Math.max(0, Math.min(boxW * dpr / W, boxH * dpr / H));
    const whole = Math.floor(f + 1e-6);
    const crisp = (s) => ({ width: W * s / dpr, height: H * s / dpr, scale: s, upscale: 0 });
    if (mode === 'whole' && whole >= 2) return crisp(whole);
    if (f < 1e-6) return crisp(1);
    if (Math.abs(f - Math.round(f)) < 1e-6) return crisp(Math.round(f));
    return { width: W * f / dpr, height: H * f / dpr, scale: f, upscale: Math.max(1, Math.ceil(f)) };
  }

  // Copies a rectangle of the game's canvas onto the smoothing canvas, each pixel a block
  // of upscale x upscale.
  function copy(x, y, w, h) {
    context.drawImage(canvas, x, y, w, h, x * upscale, y * upscale, w * upscale, h * upscale);
  }

  // The rectangles the game has drawn in this task, copied together once it is done: a
  // canvas drawn from is copied whole by the browser when it has changed since it was
  // last drawn from, so copying after each rectangle would copy it whole each time.
  const drawn = [];
  function copyDrawn() {
    if (upscale) for (const r of drawn) copy(...r);
    drawn.length = 0;
  }

  mg.picture = {
    fit,
    mode: () => mode,
    setMode(m) {
      mode = m;
      try {
        localStorage.setItem(KEY, m);
      } catch { /* kept for this page only */ }
    },
    // Shows the picture as large as a box of boxW x boxH CSS pixels allows; returns its size.
    show(boxW, boxH) {
      const dpr = window.devicePixelRatio || 1;
      const shown = fit(boxW, boxH, dpr, mode);
      const target = shown.upscale ? smooth : canvas;
      if (shown.upscale && (smooth.width !== W * shown.upscale || upscale !== shown.upscale)) {
        smooth.width = W * shown.upscale;
        smooth.height = H * shown.upscale;
        context = smooth.getContext('2d', { alpha: false });
        context.imageSmoothingEnabled = false;
      }
      const was = upscale;
      upscale = shown.upscale;
      if (upscale && upscale !== was) copy(0, 0, W, H);
      canvas.hidden = upscale !== 0;
      smooth.hidden = upscale === 0;
      if (!upscale) context = null;
      target.style.width = shown.width + 'px';
      target.style.height = shown.height + 'px';
      canvas.dataset.scale = shown.scale;
      return shown;
    },
    // The game has drawn a rectangle on its canvas.
    drawn(x, y, w, h) {
      if (!upscale) return;
      if (!drawn.length) queueMicrotask(copyDrawn);
      drawn.push([x, y, w, h]);
    },
  };
})(window.moguriko = window.moguriko || {});
