// The kept days beside the picture: the list (when, net profit, verdict; the best marked;
// newest first) with the chart of the net profit, each day to watch in the canvas or to
// download as its .mgday file, a .mgday file of the player's opened (chosen or dropped on
// the page) and watched, the controls of the day being watched (its speed, stop), and the
// notice, given once, that this browser's storage will not keep days. Nothing here takes
// the game's keys: every control gives its focus back after a click.
'use strict';

(function (mg) {
  const $ = mg.$;
  // Read of a file opened: well above what the day's reader takes, so that it is the
  // reader that says a longer file is too long.
  const READ_AT_MOST = 2 << 20;
  let game = null, session = 0;
  let days = [];     // the kept days, as keep.js holds them, oldest first
  let urls = [];     // the list's download links
  let speed = 1;
  let told = false;  // the storage's refusal has been told

  document.addEventListener('moguriko:program', (e) => {
    ({ game, session } = e.detail);
    speedButtons(game._mg_watch_top_speed());
  });

  // A control clicked gives the keys back to the game.
  const release = (e) => e.currentTarget.blur();

  function say(element, ja, en) {
    element.replaceChildren(ja, Object.assign(document.createElement('span'), { lang: 'en', textContent: en }));
    element.hidden = false;
  }

  // The storage will not keep days: said once, beside the list.
  function refused(error) {
    console.warn(`moguriko: the days cannot be kept: ${error && (error.message || error.name || error)}`);
    if (told) return;
    told = true;
    say($('days-note'), 'このブラウザーでは遊んだ日を保存できません（ブラウザーの保存領域が使えません）。ここで遊んだ日は、このページを閉じるまで下のリストからダウンロードできます。',
        'Days cannot be kept in this browser: its storage for this site refuses them. Until this page is closed, the days played here can still be downloaded from the list below.');
  }

  const stampTime = (stamp) => stamp.slice(0, 16);
  const yen = (n) => `${n.toLocaleString('ja-JP')}円`;

  // The best net profit of the kept days (the earliest of equals), or -1.
  function bestOf(list) {
    let best = -1;
    list.forEach((d, i) => { if (best < 0 || d.net > list[best].net) best = i; });
    return best;
  }

  function render() {
    days.sort((a, b) => (a.stamp < b.stamp ? -1 : a.stamp > b.stamp ? 1 : 0));
    const best = bestOf(days);
    for (const u of urls) URL.revokeObjectURL(u);
    urls = [];
    const list = $('days-list');
    list.replaceChildren();
    for (let i = days.length - 1; i >= 0; --i) {
      const d = days[i];
      const item = document.createElement('li');
      item.className = i === best ? 'day best' : 'day';
      item.dataset.stamp = d.stamp;
      const head = document.createElement('div');
      head.className = 'day-head';
      const when = Object.assign(document.createElement('time'), { textContent: stampTime(d.stamp) });
      when.dateTime = d.stamp.slice(0, 10) + 'T' + d.stamp.slice(11, 19) + d.stamp.slice(20, 26);
      const net = Object.assign(document.createElement('span'), { className: 'net', textContent: yen(d.net) });
      net.classList.toggle('loss', d.net < 0);
      head.append(when, net);
      if (i === best) {
        const mark = Object.assign(document.createElement('span'), { className: 'best-mark', textContent: '★ 最高 ' });
        mark.append(Object.assign(document.createElement('span'), { lang: 'en', textContent: 'best' }));
        head.append(mark);
      }
      const verdict = Object.assign(document.createElement('div'), { className: 'verdict', textContent: d.verdict });
      const actions = document.createElement('div');
      actions.className = 'day-actions';
      const watchButton = Object.assign(document.createElement('button'), { type: 'button', className: 'watch' });
      watchButton.innerHTML = '見る <span lang="en">Watch</span>';
      watchButton.addEventListener('click', (e) => { release(e); watch(d.text, stampTime(d.stamp)); });
      const url = URL.createObjectURL(new Blob([d.text], { type: 'text/plain;charset=utf-8' }));
      urls.push(url);
      const link = Object.assign(document.createElement('a'), { className: 'download', href: url, download: d.name });
      link.innerHTML = 'ダウンロード <span lang="en">Download</span>';
      link.addEventListener('click', release);
      actions.append(watchButton, link);
      item.append(head, verdict, actions);
      list.append(item);
    }
    $('days-empty').hidden = days.length > 0;
    mg.chart.draw($('days-chart'), days, best);
  }

  // ---- keeping -----------------------------------------------------------------------------

  // The game hands over a day just finished: its file and what the list shows of it. A day
  // the storage refuses stays in the list while the page is open.
  function kept(text, summary) {
    const day = { ...summary, text };
    mg.keep.add(day).then(
      (stored) => { days.push(stored); render(); },
      (e) => { days.push(day); render(); refused(e); });
  }

  // ---- watching ----------------------------------------------------------------------------

  // Why a day cannot be watched, as the player reads it, below the list's heading: the
  // verdict the game gave (its kind and reason), never guessed from its English line.
  function problem(p) {
    $('days-problem').dataset.verdict = p.kind;
    const where = p.line ? `（${p.line} 行目）` : '';
    if (p.kind === 'refused' && p.reason === 'malformed')
      say($('days-problem'), `このファイルは遊んだ日の記録として読めないため再生できません${where}。`,
          `This file cannot be played: it is not a kept day that can be read (${p.why}).`);
    else if (p.kind === 'refused' && p.reason === 'file')
      say($('days-problem'), `この日はこのサイトとは違う ${p.file} で遊ばれたため、再生できません。`,
          `This day cannot be played here: ${p.why}`);
    else
      say($('days-problem'), 'ゲームを始め直せなかったため、この日を再生できません。',
          `This day cannot be played now: ${p.why}`);
    $('days-problem').scrollIntoView({ block: 'nearest' });
  }

  // Plays the day of the .mgday text in the canvas, in place of the game.
  function watch(text, label) {
    if (!game) return;
    $('watch-what').dataset.label = label;
    const n = game.lengthBytesUTF8(text) + 1;
    const p = game._malloc(n);
    let answer;
    try {
      game.stringToUTF8(text, p, n);
      answer = game._mg_watch(session, p, speed);
    } finally { game._free(p); }
    if (answer) {
      problem(JSON.parse(game.UTF8ToString(answer)));
      return;
    }
    $('days-problem').hidden = true;
    // The picture into view when the list has been scrolled to, as below it on a phone.
    const shown = $('screen').getBoundingClientRect();
    if (shown.top < 0 || shown.top > innerHeight / 2) $('game').scrollIntoView({ block: 'start' });
  }

  // The game says a day is being watched (1), its results screen is up (2) with the verdict on
  // the day (the same outcome as its file's, or another), or the watching is over (0).
  function watching(state, verdict) {
    if (state) document.body.dataset.watching = state === 2 ? 'results' : 'playing';
    else delete document.body.dataset.watching;
    if (verdict) {
      document.body.dataset.verdict = verdict.kind;
      if (verdict.kind === 'differs') {
        say($('days-problem'), `この日は記録とは違う結果になりました（${verdict.field}）。`,
            `This day played otherwise than its file records: ${verdict.why}`);
        $('days-problem').dataset.verdict = verdict.kind;
      }
    } else if (state === 1) {
      delete document.body.dataset.verdict;
    }
    $('watch').hidden = state === 0;
    const label = $('watch-what').dataset.label || '';
    if (state === 1)
      say($('watch-what'), `${label} の日を再生中（Esc で停止）`, `Watching the day of ${label} (Esc stops)`);
    else if (state === 2)
      say($('watch-what'), '結果です。Space か「戻る」でタイトルへ。', 'The results: Space or Back returns to the title.');
    $('watch-stop').innerHTML = state === 2 ? '戻る <span lang="en">Back</span>' : '停止 <span lang="en">Stop</span>';
    showSpeed();
    mg.layout.update();
  }

  function showSpeed() {
    for (const b of $('speeds').querySelectorAll('button')) b.setAttribute('aria-pressed', String(Number(b.dataset.speed) === speed));
  }

  // The buttons of the speeds a day is watched at: doubling from ×1 up to the fastest the
  // game allows, which it says itself.
  function speedButtons(top) {
    const speeds = [];
    for (let s = 1; s < top; s *= 2) speeds.push(s);
    speeds.push(top);
    $('speeds').replaceChildren(...speeds.map((s) => {
      const b = Object.assign(document.createElement('button'), { type: 'button', textContent: `×${s}` });
      b.dataset.speed = s;
      b.addEventListener('click', (e) => {
        release(e);
        speed = s;
        showSpeed();
        if (game) game._mg_watch_speed(session, s);
      });
      return b;
    }));
    showSpeed();
  }
  $('watch-stop').addEventListener('click', (e) => {
    release(e);
    if (game) game._mg_watch_stop(session);
  });

  // ---- a file of the player's ----------------------------------------------------------------

  async function openFile(file) {
    if (!file) return;
    let text;
    try {
      text = await file.slice(0, READ_AT_MOST).text();
    } catch (e) {
      say($('days-problem'), `ファイル ${file.name} を読めませんでした。`, `The file ${file.name} could not be read: ${e.message || e}`);
      $('days-problem').dataset.verdict = 'unreadable';
      return;
    }
    watch(text, file.name);
  }

  const input = $('open-file');
  input.addEventListener('change', () => {
    const file = input.files[0];
    input.value = '';
    input.blur();
    openFile(file);
  });
  const dragsFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files');
  document.addEventListener('dragover', (e) => {
    if (!dragsFiles(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (e) => {
    if (!dragsFiles(e)) return;
    e.preventDefault();
    openFile(e.dataTransfer.files[0]);
  });

  mg.days = { kept, watching };

  mg.keep.all().then((list) => {
    days = list.concat(days.filter((d) => !list.some((k) => k.stamp === d.stamp)));
    render();
  }, refused);
  render();
})(window.moguriko = window.moguriko || {});
