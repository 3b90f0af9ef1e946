// The browser build's figures for docs/performance.md (a benchmark, never a test):
//   - the site's size, each file compressed with gzip -9 as a web server would send it;
//   - the first frame after navigation in headless Chromium, each load in a fresh profile;
//   - the busy tick in wasm under Node (bench_tick_web.js) beside the native BM_BusyTick;
//   - the CPU the page costs while idle: the title screen, a shop day in which nobody
//     plays, and an empty page woken every 100 ms by setInterval, all processes of the
//     browser together and the page's main thread alone.
//
//   scripts/web.sh --build && cmake --build build-web --target bench_tick_web
//   node bench/web/perf.mjs [--loads N] [--seconds S] [--runs R]
//
// It needs the desktop build (build/bench_tick) and playwright-core as the tests install
// it (MG_WEB_TEST_DIR, as in tests/web/support.mjs).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { launch, NATIVE, serve, SITE } from '../../tests/web/support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const LOADS = arg('--loads', 10), SECONDS = arg('--seconds', 20), RUNS = arg('--runs', 3);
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

const TICK = 100;  // clock ticks per second of /proc/<pid>/stat (getconf CLK_TCK)

// utime + stime of every descendant of this process (the browser and its children), in
// seconds, and the schedstat run time in seconds where the kernel keeps it.
function browserCpu() {
  const parent = new Map(), cpu = new Map(), run = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(pid, f[1]);
      cpu.set(pid, (Number(f[11]) + Number(f[12])) / TICK);
      run.set(pid, Number(fs.readFileSync(`/proc/${pid}/schedstat`, 'utf8').split(' ')[0]) / 1e9);
    } catch { /* gone */ }
  }
  const mine = (pid) => {
    for (let p = pid; p && p !== '0' && p !== '1'; p = parent.get(p)) if (p === String(process.pid)) return pid !== String(process.pid);
    return false;
  };
  let total = 0, sched = 0;
  for (const pid of parent.keys()) if (mine(pid)) { total += cpu.get(pid); sched += run.get(pid); }
  return { total, sched };
}

// The CPU over SECONDS seconds: all of the browser's processes (schedstat) and the page's
// main thread (the tasks Chromium ran for it).
async function idleCpu(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const c0 = browserCpu(), t0 = await task(), w0 = Date.now();
  await sleep(SECONDS * 1000);
  const c1 = browserCpu(), t1 = await task(), wall = (Date.now() - w0) / 1000;
  return { browser: 100 * (c1.sched - c0.sched) / wall, page: 100 * (t1 - t0) / wall };
}

// ---- main ------------------------------------------------------------------------------------------

const size = siteSize();
console.log('## Site size\n\n| file | bytes | gzip -9 |\n|---|---|---|');
for (const r of size.rows) console.log(`| ${r.file} | ${r.bytes} | ${r.gzip} |`);
console.log(`| **total** | ${size.total.bytes} | ${size.total.gzip} (${(size.total.gzip / 1e6).toFixed(3)} MB) |\n`);

const site = await serve();
const browser = await launch();

const firsts = [];
for (let i = 0; i < LOADS; ++i) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(site.url);
  await page.waitForFunction(() => performance.getEntriesByName('moguriko-first-frame').length > 0);
  firsts.push(await page.evaluate(() => performance.getEntriesByName('moguriko-first-frame')[0].startTime));
  await context.close();
}
console.log(`## First frame after navigation (${LOADS} loads, fresh profile each)\n`);
console.log(`median ${median(firsts).toFixed(0)} ms, range ${Math.min(...firsts).toFixed(0)} to ${Math.max(...firsts).toFixed(0)} ms\n`);

console.log(`## Idle CPU (${SECONDS} s each, ${RUNS} runs, medians; % of a core)\n`);
const cases = {
  'empty page, 100 ms interval': async (page) => {
    await page.setContent('<!doctype html><title>floor</title><script>setInterval(() => {}, 100)</script>');
    await sleep(1000);
  },
  'title screen': async (page) => {
    await page.goto(site.url);
    await sleep(3000);  // the logo has grown
  },
  'shop day, nobody playing': async (page) => {
    await page.goto(site.url);
    await sleep(500);
    await page.keyboard.press('Space');
    await sleep(1000);
  },
};
const results = {};
for (let run = 0; run < RUNS; ++run)
  for (const [name, setUp] of Object.entries(cases)) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
    const page = await context.newPage();
    await setUp(page);
    (results[name] ||= []).push(await idleCpu(page));
    await context.close();
  }
console.log('| page | all browser processes | the page\'s main thread |\n|---|---|---|');
for (const [name, rs] of Object.entries(results))
  console.log(`| ${name} | ${median(rs.map((r) => r.browser)).toFixed(2)} | ${median(rs.map((r) => r.page)).toFixed(3)} |`);
console.log();

await browser.close();
await site.close();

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
