// The beep through Web Audio: the desktop's tone, once the player has pressed a key or
// touched a key on the screen (browsers play nothing before the player has done
// something on the page).
'use strict';

(function (mg) {
  const TONE = { pitch: 880, length: 0.120, fade: 0.008, volume: 0.25 };
  let audio = null;  // made at the first key or touch

  function unlock() {
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume();
  }
  window.addEventListener('keydown', unlock, true);

  function beep() {
    if (!audio || audio.state !== 'running') return;
    const t = audio.currentTime, end = t + TONE.length;
    const osc = audio.createOscillator();
    const gain = audio.createGain();
    osc.frequency.value = TONE.pitch;
    gain.gain.setValueAtTime(0, t);
    gain.gain.linearRampToValueAtTime(TONE.volume, t + TONE.fade);
    gain.gain.setValueAtTime(TONE.volume, end - TONE.fade);
    gain.gain.linearRampToValueAtTime(0, end);
    osc.connect(gain).connect(audio.destination);
    osc.start(t);
    osc.stop(end);
  }

  mg.sound = { unlock, beep };
})(window.moguriko = window.moguriko || {});
