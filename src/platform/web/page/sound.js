// The beep through Web Audio: the desktop's tone, once the player has pressed a key or
// touched a key on the screen (browsers play nothing before the player has done
// something on the page). The sound device is let go two seconds after the last key or
// beep: a running context costs a thread of its own even while it plays nothing.
'use strict';

(function (mg) {
  const TONE = { pitch: 880, length: 0.120, fade: 0.008, volume: 0.25 };
  const QUIET = 2000;  // ms without a key or a beep before the device is let go
  let audio = null;    // made at the first key or touch
  let quiet = 0;

  function rest() {
    clearTimeout(quiet);
    quiet = setTimeout(() => audio.suspend(), QUIET);
  }

  // A key or a touch: the moment a browser lets a page start its sound.
  function unlock() {
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (!audio) return;
    if (audio.state === 'suspended') audio.resume();
    rest();
  }
  window.addEventListener('keydown', unlock, true);

  function tone() {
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

  function beep() {
    if (!audio || audio.state === 'closed') return;
    rest();
    if (audio.state === 'running') tone();
    else audio.resume().then(tone, () => {});
  }

  mg.sound = { unlock, beep };
})(window.moguriko = window.moguriko || {});
