#!/usr/bin/env python3
"""Whole-process figures of the game beside the floor program, on one virtual X display.

Runs build/moguriko, build/floor (a bare window of the same size that only waits for
events) and build/floor --tick 100 (the same, woken every 100 ms like the game's shop-day
timer, doing nothing then) one after the other, several times each (each goes first in
turn), on one Xvfb, and prints the medians:

  start-up     from just before exec to the first frame handed to the X server; both
               programs print that moment (CLOCK_MONOTONIC) when MG_REPORT_FIRST_FRAME is
               set, and this script takes its own CLOCK_MONOTONIC reading just before it
               starts the program, so the time includes fork and exec for both alike;
  title CPU    CPU time (utime + stime of /proc/<pid>/stat, all threads) over a window of
               DURATION seconds on the title screen, starting SETTLE seconds after the
               first frame, when the logo has grown;
  day CPU      the same over DURATION seconds of a shop day in which nobody presses a key,
               starting one second after Space was pressed (the floors get the Space too);
  X server     the Xvfb process's CPU time over the same two windows: what presenting
               costs the display server;
  peak memory  VmHWM of /proc/<pid>/status at the end of the run.

CPU is also read from /proc/<pid>/task/*/schedstat (nanoseconds) for a finer figure than
the 10 ms clock ticks of utime and stime.

Start-up is also measured alone, --startups more times for each program, since it is
short and the figure most disturbed by other work on the machine.

With --compare DIR the game of another build (DIR/moguriko, or DIR/moguriko.exe with
--wine; its data files beside it) is measured in the same rounds as a fourth program, for
figures before and after a change side by side. The idle CPU figures are also printed
with their spread over the runs (lowest to highest).

With --wine DIR the same is measured for the Windows build in DIR (moguriko.exe and
floor.exe, built the same way) under Wine, in a prefix of its own (DIR/wine/perf) whose
server is kept running throughout, as Windows' own services are. Wine's performance
counter, which the Windows programs' CLOCK_MONOTONIC reads, runs on CLOCK_MONOTONIC_RAW,
so start-up is timed on that clock. Wine's own processes of the prefix (its server, the
desktop, the services) are measured beside the program: their CPU time over the same
windows and their resident memory at the end.

Usage: perf.py [--runs N] [--duration S] [--settle S] [--startups N] [--build DIR | --wine DIR] [--compare DIR]
"""
import argparse
import os
import random
import select
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")


def stat_cpu(pid):
    """utime + stime of a process in seconds (threads that ended included)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def sched_cpu(pid):
    """CPU time of the live threads in seconds, from schedstat (nanoseconds)."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total / 1e9


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def vm_hwm_kib(pid):
    return status_kib(pid, "VmHWM")


def wine_processes(prefix, but):
    """The processes that run in a Wine prefix (the server, the desktop, the services),
    apart from the program `but`: those whose environment names the prefix."""
    mark = f"WINEPREFIX={prefix}".encode()
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == but:
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if mark in f.read().split(b"\0"):
                    pids.append(int(entry))
        except OSError:
            pass
    return pids


class ManyCpu:
    """CPU use of a group of processes over a wall-clock window (those alive at both ends)."""

    def __init__(self, pids):
        self.t = time.monotonic()
        self.start = {}
        for pid in pids:
            try:
                self.start[pid] = stat_cpu(pid)
            except OSError:
                pass

    def percent(self):
        dt = time.monotonic() - self.t
        used = 0
        for pid, t in self.start.items():
            try:
                used += stat_cpu(pid) - t
            except OSError:
                pass
        return 100 * used / dt


class Cpu:
    """CPU use of a process over a wall-clock window."""

    def __init__(self, pid):
        self.pid = pid
        self.t = time.monotonic()
        self.stat = stat_cpu(pid)
        self.sched = sched_cpu(pid)

    def percent(self):
        dt = time.monotonic() - self.t
        return (100 * (stat_cpu(self.pid) - self.stat) / dt, 100 * (sched_cpu(self.pid) - self.sched) / dt)


def start_xvfb(screen="1024x768x24", *options):
    """Starts Xvfb with one screen of `screen` (WxHxDEPTH) on a free display number away from
    the low ones that people and other test runs pick, and waits until it takes
    connections. Returns the process and its display (":N"). bench/wayland.py starts its
    desktop's X server here too."""
    rng = random.Random()
    for _ in range(20):
        display = str(rng.randrange(100, 1000))
        r, w = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", ":" + display, "-displayfd", str(w), "-screen", "0", screen, "-nolisten", "tcp",
                                 *options], pass_fds=[w], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        # Xvfb writes the number and the line end apart, and dies if the pipe is closed
        # between the two: read the whole line before closing it.
        said = b""
        while not said.endswith(b"\n") and select.select([r], [], [], 10)[0]:
            part = os.read(r, 64)
            if not part:
                break
            said += part
        started = said.decode().strip() == display
        os.close(r)
        deadline = time.monotonic() + 10
        while started and not takes_connection(display):
            if time.monotonic() > deadline or xvfb.poll() is not None:
                started = False
            time.sleep(0.05)
        if started:
            return xvfb, ":" + display
        xvfb.kill()  # taken, or it failed: another number
        xvfb.wait()
    sys.exit(f"{os.path.basename(sys.argv[0])}: Xvfb does not start")


def takes_connection(display):
    """Whether the X server of a display number accepts a connection on its local socket."""
    for path in (f"\0/tmp/.X11-unix/X{display}", f"/tmp/.X11-unix/X{display}"):  # abstract, then the file
        try:
            with socket.socket(socket.AF_UNIX) as sock:
                sock.connect(path)
            return True
        except OSError:
            pass
    return False


def press_space(pid, env):
    """Focuses the program's window and types Space through XTest. Under Wine the window
    is found by its name (the game's and the floor's are the same, and one runs at a time)."""
    by = ["--name", "^モグリコ$"] if "WINEPREFIX" in env else ["--pid", str(pid)]
    out = subprocess.run(["xdotool", "search", "--sync"] + by, env=env, capture_output=True,
                         text=True, timeout=10).stdout.split()
    if not out:
        sys.exit(f"perf: no window of process {pid}")
    subprocess.run(["xdotool", "windowfocus", "--sync", out[0], "key", "space"], env=env, check=True, timeout=10)


class StartFailed(Exception):
    pass


def launch(argv, env):
    """Starts a program and waits for its first frame; returns the process and the
    milliseconds from just before exec to that frame."""
    env = dict(env, MG_REPORT_FIRST_FRAME="1")
    wine = argv[0] == "wine"
    t0 = time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW) if wine else time.monotonic_ns()
    errors = tempfile.TemporaryFile()
    p = subprocess.Popen(argv, cwd=os.path.dirname(argv[1] if wine else argv[0]), env=env, stdout=subprocess.PIPE,
                         stderr=errors)
    ready, _, _ = select.select([p.stdout], [], [], 20)
    line = p.stdout.readline().decode() if ready else ""
    if not line.startswith("first-frame "):
        p.kill()
        p.wait()
        errors.seek(0)
        raise StartFailed(f"{' '.join(argv)} reported no first frame: {errors.read().decode(errors='replace').strip()}")
    return p, (int(line.split()[1]) - t0) / 1e6


def stop(p):
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(5)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


def one_run(argv, env, xvfb_pid, args):
    p, startup_ms = launch(argv, env)
    prefix = env.get("WINEPREFIX")
    try:
        time.sleep(args.settle)
        wine = wine_processes(prefix, p.pid) if prefix else []
        cpu, xcpu, wcpu = Cpu(p.pid), Cpu(xvfb_pid), ManyCpu(wine)
        time.sleep(args.duration)
        title, xtitle, wtitle = cpu.percent(), xcpu.percent(), wcpu.percent()

        press_space(p.pid, env)
        time.sleep(1)
        cpu, xcpu, wcpu = Cpu(p.pid), Cpu(xvfb_pid), ManyCpu(wine)
        time.sleep(args.duration)
        day, xday, wday = cpu.percent(), xcpu.percent(), wcpu.percent()
        hwm = vm_hwm_kib(p.pid)
        wine_rss = sum(status_kib(pid, "VmRSS") for pid in wine_processes(prefix, p.pid)) if prefix else 0
    finally:
        stop(p)
    return {
        "startup": startup_ms,
        "title": title[0], "title_ns": title[1], "xtitle": xtitle[0], "wtitle": wtitle,
        "day": day[0], "day_ns": day[1], "xday": xday[0], "wday": wday,
        "hwm": hwm / 1024, "wine_rss": wine_rss / 1024,
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--duration", type=float, default=20)
    ap.add_argument("--settle", type=float, default=3)
    ap.add_argument("--startups", type=int, default=15)
    ap.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build"))
    ap.add_argument("--wine", metavar="DIR", help="the Windows build's directory, to measure it under Wine")
    ap.add_argument("--compare", metavar="DIR", help="another build's game, measured in the same rounds")
    args = ap.parse_args()
    if args.wine:
        build = os.path.abspath(args.wine)
        run, exe = ["wine"], ".exe"
    else:
        build = os.path.abspath(args.build)
        run, exe = [], ""
    programs = {
        "game": run + [os.path.join(build, "moguriko" + exe)],
        "floor": run + [os.path.join(build, "floor" + exe)],
        "floor10": run + [os.path.join(build, "floor" + exe), "--tick", "100"],
    }
    if args.compare:
        programs["compare"] = run + [os.path.join(os.path.abspath(args.compare), "moguriko" + exe)]
    for argv in programs.values():
        if not os.access(argv[len(run)], os.R_OK if run else os.X_OK):
            sys.exit(f"perf: {argv[len(run)]} is missing; build first")

    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11")
    if args.wine:
        # The Windows programs pick Windows' own video driver; Japanese as the players have it.
        del env["SDL_VIDEODRIVER"]
        env.update(WINEPREFIX=os.path.join(build, "wine", "perf"), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=", LANG="ja_JP.UTF-8", LC_ALL="ja_JP.UTF-8")
        os.makedirs(env["WINEPREFIX"], exist_ok=True)
        subprocess.run(["wineboot", "-u"], env=env, check=True, capture_output=True, timeout=300)
        subprocess.run(["wineserver", "-w"], env=env, check=True, timeout=300)
        subprocess.run(["wineserver", "-p"], env=env, check=True, timeout=60)
    results = {name: [] for name in programs}
    startups = {name: [] for name in programs}

    def attempt(what):
        """Runs what(); the display is shared, so a start that fails is tried again."""
        nonlocal xvfb, display
        for n in range(3):
            try:
                return what()
            except StartFailed as e:
                print(f"perf: {e}; {'trying again' if n < 2 else 'giving up'}", file=sys.stderr)
                if n == 2:
                    sys.exit(1)
                if xvfb.poll() is not None:  # the X server is gone: a new one
                    xvfb, display = start_xvfb()
                    env["DISPLAY"] = display
                time.sleep(1)

    def in_turn(i):
        names = list(programs)
        return names[i % len(names):] + names[:i % len(names)]  # each goes first in turn

    try:
        # Start-up alone, many times: it is short and the most disturbed by other work.
        for i in range(args.startups):
            for name in in_turn(i):
                p, ms = attempt(lambda: launch(programs[name], env))
                stop(p)
                startups[name].append(ms)
        if args.startups:
            print("start-up, ms: " + "; ".join(f"{n} " + " ".join(f"{v:.0f}" for v in startups[n]) for n in programs),
                  file=sys.stderr, flush=True)
        for i in range(args.runs):
            for name in in_turn(i):
                r = attempt(lambda: one_run(programs[name], env, xvfb.pid, args))
                startups[name].append(r["startup"])
                results[name].append(r)
                print(f"run {i + 1}/{args.runs} {name:7}: start-up {r['startup']:6.1f} ms, "
                      f"title {r['title']:5.2f}% ({r['title_ns']:.3f}%), day {r['day']:5.2f}% ({r['day_ns']:.3f}%), "
                      f"X server {r['xtitle']:.2f}% / {r['xday']:.2f}%, peak {r['hwm']:.1f} MiB"
                      + (f", Wine {r['wtitle']:.2f}% / {r['wday']:.2f}%, {r['wine_rss']:.1f} MiB" if args.wine else ""),
                      file=sys.stderr, flush=True)
    finally:
        if args.wine:
            subprocess.run(["wineserver", "-k"], env=env, timeout=60)
        xvfb.terminate()
        xvfb.wait()

    med = {name: {k: statistics.median(r[k] for r in rs) for k in rs[0]} for name, rs in results.items()}
    for name in programs:
        med[name]["startup"] = statistics.median(startups[name])
    g, f, t = med["game"], med["floor"], med["floor10"]
    c = med.get("compare")

    def ratio(a, b):
        return f"{a / b:.2f}x" if b > 0 else "-"

    def verdict(ok):
        return "met" if ok else "NOT met"

    rows = [
        ("start-up to first frame (ms)", "startup", "{:.1f}", f"{g['startup'] - f['startup']:+.1f} ms", "",
         "within 100 ms of the floor: " + verdict(g["startup"] - f["startup"] <= 100)),
        ("CPU, title screen (% of a core)", "title", "{:.2f}", ratio(g["title"], f["title"]),
         ratio(g["title"], t["title"]), "under 1 %: " + verdict(g["title"] < 1)),
        ("  same, from schedstat", "title_ns", "{:.3f}", ratio(g["title_ns"], f["title_ns"]),
         ratio(g["title_ns"], t["title_ns"]), "within 2x of the floor: " + verdict(g["title_ns"] <= 2 * f["title_ns"])),
        ("CPU, shop day, no keys (% of a core)", "day", "{:.2f}", ratio(g["day"], f["day"]), ratio(g["day"], t["day"]),
         "under 1 %: " + verdict(g["day"] < 1)),
        ("  same, from schedstat", "day_ns", "{:.3f}", ratio(g["day_ns"], f["day_ns"]), ratio(g["day_ns"], t["day_ns"]),
         "within 2x of the floor: " + verdict(g["day_ns"] <= 2 * f["day_ns"])),
        ("X server CPU, title (% of a core)", "xtitle", "{:.2f}", ratio(g["xtitle"], f["xtitle"]),
         ratio(g["xtitle"], t["xtitle"]), ""),
        ("X server CPU, shop day (% of a core)", "xday", "{:.2f}", ratio(g["xday"], f["xday"]),
         ratio(g["xday"], t["xday"]), ""),
        ("peak resident memory (MiB)", "hwm", "{:.1f}", ratio(g["hwm"], f["hwm"]), ratio(g["hwm"], t["hwm"]),
         "within 2x of the floor: " + verdict(g["hwm"] <= 2 * f["hwm"])),
    ]
    if args.wine:
        rows += [
            ("Wine's processes CPU, title (%)", "wtitle", "{:.2f}", ratio(g["wtitle"], f["wtitle"]),
             ratio(g["wtitle"], t["wtitle"]), ""),
            ("Wine's processes CPU, shop day (%)", "wday", "{:.2f}", ratio(g["wday"], f["wday"]),
             ratio(g["wday"], t["wday"]), ""),
            ("Wine's processes, resident (MiB)", "wine_rss", "{:.1f}", ratio(g["wine_rss"], f["wine_rss"]),
             ratio(g["wine_rss"], t["wine_rss"]), ""),
        ]
    print(f"medians of {args.runs} runs each, {args.duration:g} s windows, start-up of {args.runs + args.startups}; "
          f"floor: a bare window; floor 10 Hz: the same waking every 100 ms"
          + (f"; compared: {programs['compare'][-1]}" if c else ""))
    head_c, line_c = (f" {'compared':>8} |", f"{'-' * 10}|") if c else ("", "")
    print(f"| {'figure':36} | {'game':>7} |{head_c} {'floor':>7} | {'floor 10 Hz':>11} | {'game/floor':>10} "
          f"| {'game/10 Hz':>10} | target |")
    print(f"|{'-' * 38}|{'-' * 9}|{line_c}{'-' * 9}|{'-' * 13}|{'-' * 12}|{'-' * 12}|--------|")
    for label, key, fmt, vs_floor, vs_tick, target in rows:
        cell_c = f" {fmt.format(c[key]):>8} |" if c else ""
        print(f"| {label:36} | {fmt.format(g[key]):>7} |{cell_c} {fmt.format(f[key]):>7} | {fmt.format(t[key]):>11} "
              f"| {vs_floor:>10} | {vs_tick:>10} | {target} |")

    # The spread of the idle figures over the runs, lowest to highest: the machine is shared.
    print(f"spread over the {args.runs} runs (schedstat, % of a core, lowest to highest):")
    for key, what in (("title_ns", "title screen"), ("day_ns", "shop day, no keys")):
        cells = "; ".join(f"{name} {min(r[key] for r in results[name]):.3f} to {max(r[key] for r in results[name]):.3f}"
                          for name in programs)
        print(f"  {what}: {cells}")


if __name__ == "__main__":
    main()
