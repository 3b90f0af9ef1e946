// The browser build's figures for docs/performance.md (a benchmark, never a test):
//   - the site's size, each file compressed with gzip -9, and as the site's compressed forms
//     (FILE.br beside it) send it;
//   - the first frame after navigation in headless Chromium and the bytes that crossed the
//     network before it, each first visit in a fresh profile, and the next start once the
//     site is installed (its worker in charge): on this machine's loopback and under
//     Chromium's emulation of a slow mobile network and of fast 3G, with a phone's viewport,
//     from the table server's site serving (build/site_server) and from scripts/web.sh's
//     server (scripts/web_serve.py);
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
//   node bench/web/perf.mjs [--loads N] [--network-loads M] [--seconds S] [--runs R] [--site DIR]
//                           [--beside DIR] [--first-frame]
//
// --site measures another build of the site; --beside adds another build (an older one,
// say) to the first frames and to the idle cases, measured side by side with them;
// --first-frame stops after the first frames. --loads is the number of loads of each site
// from each server on the loopback (10), --network-loads under each emulated network (3).
//
// It needs the desktop build (build/bench_tick, build/site_server) and playwright-core as the
// tests install it (MG_WEB_TEST_DIR, as in tests/web/support.mjs).
import { spawn, spawnSync } from 'node:child_process';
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
const LOADS = arg('--loads', 10), NETWORK_LOADS = arg('--network-loads', 3);
const SECONDS = arg('--seconds', 20), RUNS = arg('--runs', 3);
const dirArg = (name) => (process.argv.includes(name) ? path.resolve(process.argv[process.argv.indexOf(name) + 1]) : null);
const SITE = dirArg('--site') || BUILT_SITE, BESIDE = dirArg('--beside');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- the site's size ----------------------------------------------------------------------------

// Every file of a site but the compressed forms beside them: its bytes, gzip -9, and what a
// server that sends the forms sends (FILE.br where the build wrote one).
function siteSize(site) {
  const rows = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else if (!/\.(br|gz)$/.test(e.name)) {
        const body = fs.readFileSync(p);
        const served = fs.existsSync(p + '.br') ? fs.statSync(p + '.br').size : body.length;
        rows.push({ file: path.relative(site, p), bytes: body.length, gzip: zlib.gzipSync(body, { level: 9 }).length, served });
      }
    }
  };
  walk(site);
  rows.sort((a, b) => b.gzip - a.gzip);
  const total = rows.reduce((t, r) => ({ bytes: t.bytes + r.bytes, gzip: t.gzip + r.gzip, served: t.served + r.served }),
                            { bytes: 0, gzip: 0, served: 0 });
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

const size = siteSize(SITE);
console.log('## Site size\n\n| file | bytes | gzip -9 | as served (its .br form) |\n|---|---|---|---|');
for (const r of size.rows) console.log(`| ${r.file} | ${r.bytes} | ${r.gzip} | ${r.served} |`);
const mb = (n) => `${(n / 1e6).toFixed(3)} MB`;
console.log(`| **total** | ${size.total.bytes} | ${size.total.gzip} (${mb(size.total.gzip)}) | ${size.total.served} (${mb(size.total.served)}) |\n`);
if (BESIDE) {
  const b = siteSize(BESIDE).total;
  console.log(`The --beside site: ${b.bytes} bytes, ${b.gzip} gzip -9 (${mb(b.gzip)}), ${b.served} as served (${mb(b.served)}).\n`);
}

const site = await serve({}, SITE);
const browser = await launch();

// The first frame: from navigation start to the moment the page has put the title screen on
// the canvas (noteFirstFrame), and the bytes that crossed the network before it: the page's
// and every resource's transferSize (the encoded body and the headers; 0 for what a worker or
// the cache answered) of those complete by then. Each site is a copy whose files were last
// changed two hours ago; each is served by the table server's site serving and by
// scripts/web.sh's server, and the sites take turns. A first visit is in a fresh profile; the
// next start is a second visit in the same profile once the first one's worker (if the site
// has one) is in charge. Under an emulated network both visits are under it, with a phone's
// viewport.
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
// moment on the clock of performance.now(), whose origin is navigation start, and the bytes.
// The players' page carries nothing for the benchmark.
const noteFirstFrame = () => {
  new MutationObserver((_, observer) => {
    if (document.body?.dataset.state !== 'running') return;
    const now = performance.now();
    const done = performance.getEntriesByType('resource').filter((e) => e.responseEnd <= now);
    window.firstFrame = {
      at: now,
      bytes: done.reduce((n, e) => n + e.transferSize, performance.getEntriesByType('navigation')[0]?.transferSize || 0),
      files: done.map((e) => new URL(e.name).pathname),
    };
    observer.disconnect();
  }).observe(document, { attributes: true, attributeFilter: ['data-state'], subtree: true });
};
const firstFrame = async (page) => {
  await page.waitForFunction(() => window.firstFrame !== undefined, null, { timeout: 0 });
  return page.evaluate(() => window.firstFrame);
};

// The networks: this machine's loopback as it is, and Chromium's emulation (latency added
// to each request, throughput shared by all) of a slow mobile network (150 ms, 1.6 Mbit/s
// down, 750 kbit/s up) and of fast 3G (562.5 ms, 1.44 Mbit/s, 675 kbit/s), as DevTools and
// Lighthouse define them.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const NETWORKS = [
  { name: 'loopback', loads: LOADS, context: {}, conditions: null },
  { name: 'slow mobile (150 ms, 1.6 Mbit/s)', loads: NETWORK_LOADS, context: PHONE,
    conditions: { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 } },
  { name: 'fast 3G (562.5 ms, 1.44 Mbit/s)', loads: NETWORK_LOADS, context: PHONE,
    conditions: { latency: 562.5, downloadThroughput: 1.44e6 / 8, uploadThroughput: 675e3 / 8 } },
].filter((n) => n.loads > 0);

// The two servers players meet, each on a free port of 127.0.0.1 over `dir`.
function spawnServer(command, args) {
  const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const url = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (url) resolve({ url: url[0], close: () => new Promise((r) => { child.once('exit', r); child.kill('SIGINT'); }) });
    });
    child.once('exit', (code) => reject(new Error(`${command} ended (${code}) before serving: ${out}`)));
  });
}
const SERVERS = {
  'table server': (dir) => spawnServer(path.join(NATIVE, 'site_server'), [dir]),
  'scripts/web.sh': (dir) => spawnServer('/usr/bin/python3', [path.join(root, 'scripts/web_serve.py'), dir, '0', 'picked']),
};

const loadSites = [];
for (const dir of [SITE, ...(BESIDE ? [BESIDE] : [])]) {
  const copy = aged(dir);
  for (const [server, start] of Object.entries(SERVERS))
    loadSites.push({ dir, copy, server, worker: fs.existsSync(path.join(copy, 'worker.js')), served: await start(copy), runs: {} });
}
const listed = new Set();
for (const net of NETWORKS) {
  for (let i = 0; i < net.loads; ++i) {
    for (const s of loadSites) {
      const context = await browser.newContext(net.context);
      await context.addInitScript(noteFirstFrame);
      const page = await context.newPage();
      if (net.conditions) {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions', { offline: false, ...net.conditions });
      }
      await page.goto(s.served.url);
      const first = await firstFrame(page);
      if (!listed.has(s.dir)) {
        listed.add(s.dir);
        console.log(`Before the first frame of ${s.dir}: ${first.files.join(' ')}\n`);
      }
      if (s.worker) await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 0 });
      await page.goto('about:blank');
      await page.goto(s.served.url);
      const next = await firstFrame(page);
      const r = (s.runs[net.name] ||= { first: [], bytes: [], next: [], nextBytes: [] });
      r.first.push(first.at);
      r.bytes.push(first.bytes);
      r.next.push(next.at);
      r.nextBytes.push(next.bytes);
      await context.close();
    }
  }
}
console.log(`## First frame after navigation (medians and ranges, ms; bytes before it, KB; ${LOADS} loads on the loopback, ` +
            `${NETWORK_LOADS} under each emulated network)\n`);
console.log('| network | site | server | first visit, fresh profile | bytes before it | next start, installed | bytes before it |\n' +
            '|---|---|---|---|---|---|---|');
const range = (xs) => `${median(xs).toFixed(0)} (${Math.min(...xs).toFixed(0)} to ${Math.max(...xs).toFixed(0)})`;
const kb = (xs) => (median(xs) / 1000).toFixed(1);
for (const net of NETWORKS)
  for (const s of loadSites) {
    const r = s.runs[net.name];
    console.log(`| ${net.name} | ${s.dir}${s.worker ? ' (with its worker)' : ''} | ${s.server} | ${range(r.first)} | ${kb(r.bytes)} | ` +
                `${range(r.next)} | ${kb(r.nextBytes)} |`);
  }
for (const s of loadSites) await s.served.close();
for (const copy of new Set(loadSites.map((s) => s.copy))) fs.rmSync(copy, { recursive: true });
console.log(`\nLoad average after the first frames: ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}\n`);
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
