// The on-screen keys: the four arrows, Space and Esc, for a screen played by touch. They
// are shown where the main pointer is coarse (a phone, a tablet), and elsewhere once the
// player touches the page; on a laptop with a touch screen a key of its keyboard hides
// them again, so that they never take room from the picture of a player at the keyboard.
'use strict';

(function (mg) {
  const coarse = matchMedia('(pointer: coarse)');
  let touched = false;

  function refresh() {
    const want = coarse.matches || touched;
    if (want !== mg.layout.keysShown()) mg.layout.showKeys(want);
  }

  coarse.addEventListener('change', refresh);
  window.addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'touch' || touched) return;
    touched = true;
    refresh();
  }, true);
  window.addEventListener('keydown', (e) => {
    if (!touched || coarse.matches || !e.isTrusted) return;
    touched = false;
    refresh();
  }, true);

  for (const key of document.querySelectorAll('.keys button')) {
    key.addEventListener('pointerdown', (e) => {
      e.preventDefault();  // no focus, no click, no text selection: a key
      mg.sound.unlock();
      mg.press(Number(key.dataset.vk));
    });
  }

  refresh();
})(window.moguriko = window.moguriko || {});
