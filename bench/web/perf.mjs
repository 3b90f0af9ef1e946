// The browser build's figures for docs/performance.md (a benchmark, never a test):
//   - the site's size, each file compressed with gzip -9 as a web server would send it;
//   - the first frame after navigation in headless Chromium, each load in a fresh profile;
//   - the busy tick in wasm under Node (bench_tick_web.js) beside the native BM_BusyTick;
//   - the CPU the page costs while idle: the title screen, a shop day in which nobody
//     plays (the picture smoothed, and by whole pixels), an empty page woken every 100 ms
//     by setInterval and the same page changing a small part of a canvas every fourth
//     time, side by side in one run: the CPU time of the page's main
//     thread, the time Chromium's tasks on it took (which also counts the time the
//     thread waited, or was not given a core, inside a task) and the CPU time of all of
//     the browser's processes;
//   - where a shop day's main-thread time goes, from Chromium's tracing, beside the empty
//     page's.
//
//   scripts/web.sh --build && cmake --build build-web --target bench_tick_web
//   node bench/web/perf.mjs [--loads N] [--seconds S] [--runs R] [--site DIR] [--beside DIR] [--first-frame]
//
// --site measures another build of the site; --beside adds another build (an older one,
// say) to the first frames and to the idle cases, measured side by side with them;
// --first-frame stops after the first frames.
//
// It needs the desktop build (build/bench_tick) and playwright-core as the tests install
// it (MG_WEB_TEST_DIR, as in tests/web/support.mjs).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { launch, NATIVE, serve, SITE as BUILT_SITE } from '../../tests/web/support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const LOADS = arg('--loads', 10), SECONDS = arg('--seconds', 20), RUNS = arg('--runs', 3);
const dirArg = (name) => (process.argv.includes(name) ? path.resolve(process.argv[process.argv.indexOf(name) + 1]) : null);
const SITE = dirArg('--site') || BUILT_SITE, BESIDE = dirArg('--beside');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- the site's size ----------------------------------------------------------------------------

function siteSize() {
  const rows = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else {
        const body = fs.readFileSync(p);
        rows.push({ file: path.relative(SITE, p), bytes: body.length, gzip: zlib.gzipSync(body, { level: 9 }).length });
      }
    }
  };
  walk(SITE);
  rows.sort((a, b) => b.gzip - a.gzip);
  const total = rows.reduce((t, r) => ({ bytes: t.bytes + r.bytes, gzip: t.gzip + r.gzip }), { bytes: 0, gzip: 0 });
  return { rows, total };
}

// ---- CPU of the browser's processes -----------------------------------------------------------

// The run time (schedstat, in seconds) of every thread of the browser's processes (this
// process's descendants) and of the renderers' main threads, the page's among them. The
// renderer of the browser's own UI (the omnibox popup that Chromium loads ahead, with
// --top-chrome-webui) is left out: it is the same with any page.
function browserCpu() {
  const parent = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      parent.set(pid, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    } catch { /* gone */ }
  }
  const mine = (pid) => {
    for (let p = parent.get(pid); p && p !== '0'; p = parent.get(p)) if (p === String(process.pid)) return true;
    return false;
  };
  let all = 0, main = 0;
  for (const pid of parent.keys()) {
    if (!mine(pid)) continue;
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (cmd.includes('--top-chrome-webui')) continue;
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const run = Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]) / 1e9;
        all += run;
        if (tid === pid && cmd.includes('--type=renderer')) main += run;
      }
    } catch { /* gone */ }
  }
  return { all, main };
}

// The CPU over SECONDS seconds, in % of a core: the page's main thread (its run time, and
// the time of the tasks Chromium ran on it) and all of the browser's processes.
async function idleCpu(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const c0 = browserCpu(), t0 = await task(), w0 = Date.now();
  await sleep(SECONDS * 1000);
  const c1 = browserCpu(), t1 = await task(), wall = (Date.now() - w0) / 1000;
  return { main: 100 * (c1.main - c0.main) / wall, tasks: 100 * (t1 - t0) / wall, all: 100 * (c1.all - c0.all) / wall };
}

// Where the page's main-thread time goes over `seconds`, from Chromium's tracing: the
// time of each kind of task, and how often it ran.
async function mainThreadTime(browser, page, seconds) {
  await browser.startTracing(page, { categories: ['toplevel', 'devtools.timeline', 'blink', 'cc'] });
  await sleep(seconds * 1000);
  const trace = JSON.parse(await browser.stopTracing());
  const events = trace.traceEvents || trace;
  const main = events.find((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain' &&
                           events.some((x) => x.pid === e.pid && x.tid === e.tid && x.name === 'TimerFire'));
  const on = events.filter((e) => main && e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.dur !== undefined);
  const kinds = {
    'timers (the game\'s wake-ups, the interval)': 'TimerFire',
    'frames (lifecycle, paint, commit)': 'ProxyMain::BeginMainFrame',
    'of which the commit': 'ProxyMain::BeginMainFrame::commit',
    'all tasks': 'ThreadControllerImpl::RunTask',
  };
  const out = {};
  for (const [kind, name] of Object.entries(kinds)) {
    const es = on.filter((e) => e.name === name);
    out[kind] = { ms: es.reduce((t, e) => t + e.dur, 0) / 1000 / seconds, n: es.length / seconds };
  }
  return out;
}

// ---- main ------------------------------------------------------------------------------------------

const size = siteSize();
console.log('## Site size\n\n| file | bytes | gzip -9 |\n|---|---|---|');
for (const r of size.rows) console.log(`| ${r.file} | ${r.bytes} | ${r.gzip} |`);
console.log(`| **total** | ${size.total.bytes} | ${size.total.gzip} (${(size.total.gzip / 1e6).toFixed(3)} MB) |\n`);

const site = await serve({}, SITE);
const browser = await launch();

// The first frame: from navigation start to the moment the page has put the title screen on
// the canvas (noteFirstFrame). Each site is a copy whose files were last changed two hours ago,
// served with their dates, as a web server serves them; with --beside the two sites take
// turns. A first visit is in a fresh profile; the next start is a second visit in the same
// profile once the first one is over (and its worker, if it has one, in charge), when the
// browser holds every file and, without a worker, deems them fresh for a while yet.
const aged = (dir) => {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'moguriko-perf-'));
  fs.cpSync(dir, copy, { recursive: true });
  const then = new Date(Date.now() - 2 * 3600 * 1000);
  const age = (p) => {
    if (fs.statSync(p).isDirectory()) for (const f of fs.readdirSync(p)) age(path.join(p, f));
    fs.utimesSync(p, then, then);
  };
  age(copy);
  return copy;
};
// The page says that the game runs (its body's data-state becomes "running") as soon as the
// title screen's first frame is on the canvas: an observer added to every document notes the
// moment on the clock of performance.now(), whose origin is navigation start. The players'
// page carries nothing for the benchmark.
const noteFirstFrame = () => {
  new MutationObserver((_, observer) => {
    if (document.body?.dataset.state !== 'running') return;
    window.firstFrameAt = performance.now();
    observer.disconnect();
  }).observe(document, { attributes: true, attributeFilter: ['data-state'], subtree: true });
};
const firstFrame = async (page) => {
  await page.waitForFunction(() => window.firstFrameAt !== undefined);
  return page.evaluate(() => window.firstFrameAt);
};
const loadSites = await Promise.all([SITE, ...(BESIDE ? [BESIDE] : [])].map(async (dir) => {
  const copy = aged(dir);
  return { dir, copy, worker: fs.existsSync(path.join(copy, 'worker.js')), server: await serve({}, copy, { dated: true }),
           first: [], next: [] };
}));
for (let i = 0; i < LOADS; ++i) {
  for (const s of loadSites) {
    const context = await browser.newContext();
    await context.addInitScript(noteFirstFrame);
    const page = await context.newPage();
    await page.goto(s.server.url);
    s.first.push(await firstFrame(page));
    if (s.worker) await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await page.goto('about:blank');
    await page.goto(s.server.url);
    s.next.push(await firstFrame(page));
    await context.close();
  }
}
console.log(`## First frame after navigation (${LOADS} loads of each site, medians and ranges, ms)\n`);
console.log('| site | first visit, fresh profile | next start, files two hours old |\n|---|---|---|');
const range = (xs) => `${median(xs).toFixed(0)} (${Math.min(...xs).toFixed(0)} to ${Math.max(...xs).toFixed(0)})`;
for (const s of loadSites) {
  console.log(`| ${s.dir}${s.worker ? ' (with its worker)' : ''} | ${range(s.first)} | ${range(s.next)} |`);
  await s.server.close();
  fs.rmSync(s.copy, { recursive: true });
}
console.log('');
if (process.argv.includes('--first-frame')) {
  await browser.close();
  await site.close();
  process.exit(0);
}

console.log(`## Idle CPU (${SECONDS} s each, ${RUNS} runs side by side, medians; % of a core)\n`);
const other = BESIDE && await serve({}, BESIDE);
const shopDay = (fill, url = site.url) => async (page) => {
  await page.goto(url);
  await page.evaluate((fill) => localStorage.setItem('moguriko.picture', fill ? 'fill' : 'whole'), fill);
  await page.reload();
  await sleep(500);
  await page.keyboard.press('Space');
  await sleep(3000);  // the sound device let go after the key
};
const cases = {
  'empty page, 100 ms interval': [{ width: 1000, height: 700 }, async (page) => {
    await page.setContent('<!doctype html><title>floor</title><script>setInterval(() => {}, 100)</script>');
    await sleep(1000);
  }],
  // What any page costs that changes a small part of a canvas of the game's size as often
  // as the idle shop does (about 2.4 times a second), woken as often as it.
  'a canvas changed every 4th of the same wake-ups': [{ width: 1400, height: 1000 }, async (page) => {
    await page.setContent(`<!doctype html><canvas id=c width=656 height=416
      style="width:1312px;height:832px;image-rendering:pixelated"></canvas><script>
      const ctx = document.getElementById('c').getContext('2d', {alpha: false});
      const part = new ImageData(57, 15);
      let n = 0;
      setInterval(() => { if (++n % 4 === 0) ctx.putImageData(part, 381, 92); }, 100);
      </script>`);
    await sleep(1000);
  }],
  'title screen': [{ width: 1000, height: 700 }, async (page) => {
    await page.goto(site.url);
    await sleep(3000);  // the logo has grown
  }],
  'shop day, nobody playing, smoothed (1000 x 700)': [{ width: 1000, height: 700 }, shopDay(false)],
  'shop day, nobody playing, whole pixels (1400 x 1000)': [{ width: 1400, height: 1000 }, shopDay(false)],
};
if (other) cases[`shop day, nobody playing, the --beside site (1000 x 700)`] = [{ width: 1000, height: 700 }, shopDay(false, other.url)];
const results = {};
for (let run = 0; run < RUNS; ++run)
  for (const [name, [viewport, setUp]] of Object.entries(cases)) {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    await setUp(page);
    (results[name] ||= []).push(await idleCpu(page));
    await context.close();
  }
const floor = results['empty page, 100 ms interval'];
const m = (rs, k) => median(rs.map((r) => r[k]));
console.log('| page | main thread, CPU | x | main thread, tasks | x | all of the browser\'s processes |\n|---|---|---|---|---|---|');
for (const [name, rs] of Object.entries(results))
  console.log(`| ${name} | ${m(rs, 'main').toFixed(3)} | ${(m(rs, 'main') / m(floor, 'main')).toFixed(2)} | ` +
              `${m(rs, 'tasks').toFixed(3)} | ${(m(rs, 'tasks') / m(floor, 'tasks')).toFixed(2)} | ${m(rs, 'all').toFixed(2)} |`);
console.log();

console.log('## Where the main thread\'s time goes (5 s traced; ms a second, tasks a second)\n');
const traced = {};
for (const [name, [viewport, setUp]] of Object.entries(cases)) {
  if (name === 'title screen') continue;
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await setUp(page);
  traced[name] = await mainThreadTime(browser, page, 5);
  await context.close();
}
const kinds = Object.keys(Object.values(traced)[0]);
console.log(`| | ${kinds.join(' | ')} |\n|---|${kinds.map(() => '---').join('|')}|`);
for (const [name, t] of Object.entries(traced))
  console.log(`| ${name} | ${kinds.map((k) => `${t[k].ms.toFixed(2)} (${t[k].n.toFixed(1)})`).join(' | ')} |`);
console.log();

await browser.close();
await site.close();
await other?.close();

console.log(`## Busy tick, wasm under Node beside native (${RUNS} runs, medians of medians)\n`);
const wasm = [], native = [];
for (let run = 0; run < RUNS; ++run) {
  const w = spawnSync('node', ['--no-experimental-fetch', path.join(root, 'build-web/bench_tick_web.js'), SITE, '100000'],
                      { encoding: 'utf8' });
  if (w.status !== 0) throw new Error('bench_tick_web: ' + w.stderr);
  wasm.push([...w.stdout.matchAll(/median ([\d.]+) us/g)].map((m) => Number(m[1])));
  const n = spawnSync(path.join(NATIVE, 'bench_tick'), ['--benchmark_filter=BM_BusyTick'], { encoding: 'utf8' });
  if (n.status !== 0) throw new Error('bench_tick: ' + n.stderr);
  native.push([...n.stdout.matchAll(/median_us=([\d.]+)/g)].map((m) => Number(m[1])));
}
console.log('| | native | wasm | wasm/native |\n|---|---|---|---|');
['drawing', 'with composing'].forEach((what, i) => {
  const n = median(native.map((r) => r[i])), w = median(wasm.map((r) => r[i]));
  console.log(`| busy tick, ${what} | ${n.toFixed(2)} us | ${w.toFixed(2)} us | ${(w / n).toFixed(2)}x |`);
});
