// Where things go on the page, chosen by the screen and by whether the on-screen keys
// are shown (body's data-layout; page.css places them):
//
// - plain: no keys; the picture with the bar (fullscreen, whole pixels or fill) below it,
//   and the side panel (the key guide) beside the picture where there is room, else below.
// - upright (keys on a screen taller than wide): the picture spans the width, the arrows
//   and Space and Esc below it, the bar and the side panel under them.
// - sideways (keys on a screen wider than tall): the picture as tall as the screen allows
//   between the arrows on the left and Space and Esc on the right, like a handheld; the
//   side panel below, a swipe away.
//
// The picture takes what the keys and the bar leave of the screen; no key lies over it,
// and the keys and the picture are all on the screen without scrolling.
'use strict';

(function (mg) {
  const $ = mg.$;
  const game = $('game');
  const MARGIN = 8;       // around the picture, in CSS pixels
  const SIDE_MIN = 260;   // the narrowest the side panel is beside the picture
  let keys = false;

  function update() {
    const fullscreen = document.fullscreenElement === game;
    // The layout viewport: on a phone window.innerWidth grows with a page that is too
    // wide for it, the picture included.
    const view = fullscreen ? game : document.documentElement;
    const vw = view.clientWidth, vh = view.clientHeight;
    const kind = !keys ? 'plain' : vw > vh ? 'sideways' : 'upright';
    document.body.dataset.layout = kind;
    $('arrows').hidden = $('actions').hidden = !keys;

    const arrows = $('arrows'), actions = $('actions'), bar = $('bar');
    let boxW = vw - 2 * MARGIN, boxH;
    if (kind === 'sideways') {
      boxW = vw - Math.max(arrows.offsetWidth, bar.offsetWidth) - actions.offsetWidth - 4 * MARGIN;
      boxH = vh - 2 * MARGIN;
    } else if (kind === 'upright') {
      boxH = vh - Math.max(arrows.offsetHeight, actions.offsetHeight) - bar.offsetHeight - 4 * MARGIN;
    } else {
      boxH = vh - (fullscreen ? 0 : bar.offsetHeight + 3 * MARGIN);
    }
    const shown = mg.picture.show(boxW, boxH);
    document.body.classList.toggle('side-beside',
                                   kind === 'plain' && !fullscreen && vw - shown.width - 4 * MARGIN >= SIDE_MIN);
  }

  mg.layout = {
    update,
    keysShown: () => keys,
    showKeys(on) {
      keys = on;
      update();
    },
  };

  window.addEventListener('resize', update);
  document.addEventListener('fullscreenchange', update);
  // A zoom or a move to another screen changes the device pixel ratio.
  (function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
      .addEventListener('change', () => { update(); watchRatio(); }, { once: true });
  })();

  // Fullscreen takes the page's game area, the keys with the picture.
  const button = $('fullscreen');
  button.hidden = !document.fullscreenEnabled;
  button.addEventListener('click', () => {
    button.blur();  // Space is the game's, not the button's
    if (document.fullscreenElement) document.exitFullscreen();
    else game.requestFullscreen().catch((e) => console.warn('moguriko: fullscreen: ' + e.message));
  });

  // The key guide, when it lies below the game.
  $('to-guide').addEventListener('click', () => {
    $('to-guide').blur();
    $('guide').scrollIntoView({ behavior: 'smooth' });
  });

  // Whole pixels or fill.
  const fit = $('fit');
  const showMode = () => fit.setAttribute('aria-pressed', String(mg.picture.mode() === 'fill'));
  fit.addEventListener('click', () => {
    fit.blur();
    mg.picture.setMode(mg.picture.mode() === 'fill' ? 'whole' : 'fill');
    showMode();
    update();
  });
  showMode();
})(window.moguriko = window.moguriko || {});
