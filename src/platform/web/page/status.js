// What the page says over the picture while the game loads, and why it could not start:
// Japanese with the English beneath, light on dark. Every file of the page adds its
// part to window.moguriko, this one first.
'use strict';

(function (mg) {
  const $ = mg.$ = (id) => document.getElementById(id);

  // Shows `messages`, a list of [Japanese, English] sentences; `how` is a command to copy,
  // `retry` what the button does (no button without it).
  function show(messages, { how = '', retry = null } = {}) {
    $('status-ja').textContent = messages.map((m) => m[0]).join('\n');
    $('status-en').textContent = messages.map((m) => m[1]).join('\n');
    $('status-how').textContent = how;
    $('status-how').hidden = !how;
    $('retry').hidden = !retry;
    $('retry').onclick = retry;
    $('status').hidden = false;
    if (retry) $('retry').focus();
  }

  mg.status = {
    loading: () => show([['読み込み中 …', 'Loading …']]),
    // A failure the page itself found: the game does not start.
    failed: (messages, options) => {
      show(messages, options);
      document.body.dataset.state = 'failed';
    },
    hide: () => { $('status').hidden = true; },
  };

  // What a failed request for `name` means to a player.
  mg.status.http = (name, response) => {
    const status = `${response.status}${response.statusText ? ' ' + response.statusText : ''}`;
    return [`${name} を読み込めませんでした（サーバーの応答は ${status}）。`,
            `The server answered ${status} for ${name}.`];
  };
  mg.status.unreachable = (name) => [`${name} を読み込めませんでした（サーバーにつながりません）。`,
                                     `${name} could not be fetched: the server cannot be reached.`];
})(window.moguriko = window.moguriko || {});
