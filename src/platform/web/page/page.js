// The page around the game: it loads the program and the files, starts the game, shows
// its message boxes as dialogs and says when it has ended. The game itself
// (moguriko.wasm) takes the keyboard's keys and runs its timers; status.js, picture.js,
// layout.js, keys.js, gamepad.js, sound.js, files.js, offline.js, keep.js, chart.js and
// days.js do the rest of the page.
'use strict';

(function (mg) {
  const $ = mg.$;
  const box = $('box');
  let game = null;   // the program (moguriko.js)
  let session = 0;   // its session
  let taken = null;  // the files it started with
  let wholeFace = false;  // the program has the whole Gothic

  mg.press = (vk) => { if (game) game._mg_press(session, vk); };
  mg.pad = (index, held, x, y) => { if (game) game._mg_pad(session, index, held, x, y); };
  mg.padGone = (index) => { if (game) game._mg_pad_gone(session, index); };

  function setState(state) { document.body.dataset.state = state; }

  // ---- start-up ------------------------------------------------------------------------------

  // Starts the game once the files are there; a file that cannot be fetched is named, and
  // the player can try again. A new version of the site that waits is taken first.
  async function start(files) {
    setState('loading');
    mg.status.loading();
    await mg.offline.beforeStart();
    files = await files;
    const problems = mg.files.problems(files);
    if (problems.length) {
      mg.status.failed(problems, { retry: () => start(mg.files.fetchAll()) });
      return;
    }
    mg.files.install(game.FS, files);
    taken = files;
    game._mg_start(session);
  }

  // The program could not be loaded or started: the page says why and offers a reload.
  function programFailed(message) {
    mg.status.failed([message], { retry: () => location.reload() });
  }

  // Starts moguriko.wasm, compiled since files.js asked for it, so that a failed request is
  // told by its answer.
  function instantiateWasm(imports, done) {
    mg.files.program()
      .then(async (p) => {
        if (p.unreachable) throw mg.status.unreachable('moguriko.wasm');
        if (p.response) throw mg.status.http('moguriko.wasm', p.response);
        return [await WebAssembly.instantiate(p.module, imports), p.module];
      })
      .then(([instance, module]) => done(instance, module),
            (e) => programFailed(Array.isArray(e) ? e : [
              'ゲームのプログラム moguriko.wasm を起動できませんでした。',
              `The game's program moguriko.wasm could not be started: ${e.message || e}`]));
    return {};
  }

  // Hands the program the whole Gothic once it has arrived (and keeps a copy of it for play
  // offline); gives the file as files.js does, with no bytes when it could not be fetched.
  async function takeWholeFace() {
    const file = await mg.files.whole();
    if (file[1] && !wholeFace) {
      wholeFace = true;
      mg.files.install(game.FS, [file]);
      game._mg_whole_face(session);
      mg.files.keep([file]);
    }
    return file;
  }

  // ---- what the game asks of the page -------------------------------------------------------

  function started() {
    mg.status.hide();
    setState('running');
    // The files it started with are kept before the worker is in charge: a page the worker
    // answers has them for play without the server. The rest of the site comes after the
    // first frame: the worker's files, and the whole Gothic, which the game takes as soon
    // as it is there. Until then it draws with the first, which holds every character it
    // draws with this data file: a whole face that cannot be fetched costs nothing now.
    mg.files.keep(taken).then(mg.offline.started);
    if (!wholeFace) {
      takeWholeFace().then((file) => {
        if (file[1]) return;
        console.warn(`moguriko: ${file[0]} could not be fetched; the game goes on with the first Gothic`);
        game._mg_whole_face(session);
      });
    }
  }

  // The data file needs characters the first Gothic lacks: the game waits for the whole one.
  async function awaitingFace() {
    const file = await takeWholeFace();
    if (!file[1]) mg.status.failed(mg.files.problems([file]), { retry: awaitingFace });
  }

  // A modal box with one OK button, as the desktop shows it. The game waits for it.
  function message(text, caption, critical) {
    mg.status.hide();
    $('box-caption').textContent = caption;
    $('box-text').textContent = text;
    box.classList.toggle('critical', critical);
    setState('dialog');
    box.showModal();
    $('box-ok').focus();
  }

  box.addEventListener('close', () => {
    setState('running');
    game._mg_dialog_closed(session);
  });

  // A page cannot close its tab: it says the game has ended and offers a new start.
  function ended(failed) {
    $('page').hidden = true;
    $('ended-ja').textContent = failed ? 'ゲームを始められませんでした。' : 'ゲームは終わりました。';
    $('ended-en').textContent = failed ? 'The game could not start.' : 'The game has ended.';
    $('ended').hidden = false;
    setState(failed ? 'failed' : 'ended');
    $('again').focus();
  }

  $('again').addEventListener('click', () => {
    $('ended').hidden = true;
    $('page').hidden = false;
    mg.layout.update();
    start(mg.files.fetchAll());
  });

  // ---- start -------------------------------------------------------------------------------

  mg.layout.update();
  if (location.protocol === 'file:') {
    mg.status.failed([[
      'このゲームは file:// のアドレスからは動きません。ウェブサーバーから開いてください。ゲームのフォルダーで次のコマンドを実行し、http://127.0.0.1:8000/ を開きます（ソースからは scripts/web.sh）。',
      'The game cannot run from a file:// address: it must be served by a web server. In the game\'s folder run the command below and open http://127.0.0.1:8000/ (from the game\'s source: scripts/web.sh).',
    ]], { how: 'python3 -m http.server 8000 --bind 127.0.0.1' });
    return;
  }
  if (typeof WebAssembly !== 'object') {
    programFailed(['このブラウザーは WebAssembly を実行できません。', 'This browser does not run WebAssembly, which the game needs.']);
    return;
  }
  if (typeof createMoguriko !== 'function') {
    fetch('moguriko.js', { method: 'HEAD', cache: 'no-cache' }).then(
      (r) => programFailed(r.ok ? ['moguriko.js を実行できませんでした。', 'moguriko.js could not be run.']
                                : mg.status.http('moguriko.js', r)),
      () => programFailed(mg.status.unreachable('moguriko.js')));
    return;
  }
  const files = mg.files.first();  // asked for already, while the program compiles
  const canvas = $('canvas');
  createMoguriko({
    canvas,
    // Made now, while the program compiles, rather than at the first frame.
    canvasContext: canvas.getContext('2d', { alpha: false }),
    instantiateWasm,
    onStarted: started,
    onMessage: message,
    onEnded: ended,
    onAwaitingFace: awaitingFace,
    onBeep: mg.sound.beep,
    onDrawn: mg.picture.drawn,
    onDay: mg.days.kept,
    onWatching: mg.days.watching,
    printErr: (s) => console.error(s),
  }).then((m) => {
    game = m;
    session = game._mg_session_new();
    document.dispatchEvent(new CustomEvent('moguriko:program', { detail: { game, session } }));
    mg.gamepads.wake();  // a controller the browser already knows
    start(files);
  }, (e) => programFailed(['ゲームのプログラムを起動できませんでした。', `The game's program could not be started: ${e.message || e}`]));
})(window.moguriko = window.moguriko || {});
