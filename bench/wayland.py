#!/usr/bin/env python3
"""The game on a Wayland desktop, both ways: on Wayland itself and through XWayland.
Measures what a player sees and what it costs, side by side in one run.

A virtual X server (Xvfb) holds weston, nested with its x11 back-end, whose output has a
scale of 2 (--scale) and which runs XWayland. The game is started as on a desktop session:

  wayland   WAYLAND_DISPLAY and DISPLAY (XWayland's) both set, SDL_VIDEODRIVER=wayland;
  xwayland  the same with SDL_VIDEODRIVER=x11, as SDL itself would choose.

For each way, RUNS times in turn:
  start-up      from just before exec to the first frame (MG_REPORT_FIRST_FRAME);
  crispness     of the title screen in the output: the distinct colours of the client area
                (the game itself draws 16 colours and the logo's anti-aliased edge) and the
                share of its K x K squares of output pixels that are of one colour (1.0 when
                every pixel of the game is a sharp square);
  idle CPU      of the game, of weston and of XWayland over DURATION seconds of a shop day
                nobody plays (schedstat, % of a core);
  peak memory   VmHWM of the game.
With --shots DIR it also writes the title bar and the title screen's menu, as the output
shows them, from the first run of each way (DIR/title-wayland-Kx.png, DIR/title-xwayland-Kx.png).

Needs Xvfb, weston, Xwayland, xwd and xdotool (Debian: xvfb weston xwayland x11-apps
xdotool) and the build's moguriko.

Usage: wayland.py [--build DIR] [--scale K] [--runs N] [--duration S] [--shots DIR]
"""
import argparse
import os
import re
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# The X server, the process figures and stopping a program, as scripts/perf.py has them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from perf import sched_cpu, start_xvfb, stop, vm_hwm_kib  # noqa: E402

FACE = (192, 192, 192)
CLIENT_W, CLIENT_H = 656, 416
OUTPUT_W, OUTPUT_H = 1400, 900  # weston's output in logical pixels


def xwd_shot(window, env):
    """A picture of an X window: (width, height, rows of (r, g, b) tuples), from xwd's
    ZPixmap at 32 bits per pixel."""
    data = subprocess.run(["xwd", "-silent", "-id", str(window)], env=env, capture_output=True, check=True).stdout
    (header_size, _version, _format, _depth, width, height, _xoffset, byte_order, _unit, _bit_order, _pad,
     bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask, _bits_rgb, _colormap_entries,
     ncolors, *_rest) = struct.unpack(">25I", data[:100])
    if bits_per_pixel != 32:
        sys.exit(f"wayland.py: xwd gave {bits_per_pixel} bits per pixel; a 24-bit X screen is needed")
    pixels = data[header_size + 12 * ncolors:]
    order = "<" if byte_order == 0 else ">"
    shifts = [(mask, (mask & -mask).bit_length() - 1) for mask in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = struct.unpack_from(f"{order}{width}I", pixels, y * bytes_per_line)
        rows.append([tuple((p & m) >> s for m, s in shifts) for p in line])
    return width, height, rows


def write_png(path, rows):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(
        ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def client_box(rows):
    """The game's client area as the output shows it: the rows in which the window face's
    grey runs most of the width (its top and bottom bands are window face all across), and
    the first and last grey pixels of those rows."""
    ys = [y for y, row in enumerate(rows) if row.count(FACE) >= CLIENT_W]
    if not ys:
        return None
    xs = [x for y in ys for x in (rows[y].index(FACE), len(rows[y]) - 1 - rows[y][::-1].index(FACE))]
    return min(xs), ys[0], max(xs), ys[-1]


def crispness(rows, box, k):
    x0, y0, x1, y1 = box
    colours = {rows[y][x] for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)}
    squares = sharp = 0
    for y in range(y0, y1 + 1 - k + 1, k):
        for x in range(x0, x1 + 1 - k + 1, k):
            squares += 1
            sharp += len({rows[y + j][x + i] for j in range(k) for i in range(k)}) == 1
    return len(colours), sharp / squares


class Desktop:
    """Xvfb with weston nested in it, its output at `scale`, running XWayland."""

    def __init__(self, tmp, scale):
        self.scale = scale
        self.tmp = tmp
        # Large enough for the output at a scale of 2; -noreset keeps the server as it is
        # whenever its last client goes.
        self.xvfb, self.display = start_xvfb("2816x1800x24", "-noreset")
        config = os.path.join(tmp, "weston.ini")
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\nxwayland=true\n[shell]\nbackground-color=0xff204060\npanel-position=none\n"
                    f"locking=false\n[output]\nname=X1\nscale={scale}\n")
        self.env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=tmp)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.log = open(os.path.join(tmp, "weston.log"), "w+")
        self.weston = subprocess.Popen(["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=bench",
                                        f"--width={OUTPUT_W}", f"--height={OUTPUT_H}", f"--config={config}"],
                                       env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        self.output = self.xwayland_display = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not (self.output and self.xwayland_display):
            time.sleep(0.2)
            out = subprocess.run(["xdotool", "search", "--class", "^Weston Compositor$"], env=self.env,
                                 capture_output=True, text=True).stdout.split()
            self.output = out[0] if out else None
            self.log.seek(0)
            m = re.search(r"xserver listening on display (:\d+)", self.log.read())
            self.xwayland_display = m.group(1) if m else None
        if not (self.output and self.xwayland_display):
            self.close()
            sys.exit("wayland.py: weston does not start with XWayland (Debian: weston xwayland)")
        # The pointer rests in the output's corner, away from the game's window.
        subprocess.run(["xdotool", "mousemove", str(scale * OUTPUT_W - 8), str(scale * OUTPUT_H - 8)], env=self.env,
                       check=True)
        subprocess.run(["xdotool", "windowfocus", "--sync", self.output], env=self.env, check=True)

    def xwayland_pid(self):
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        fields = f.read().rsplit(")", 1)[1].split()
                    with open(f"/proc/{entry}/comm") as f:
                        name = f.read().strip()
                except OSError:
                    continue
                if name == "Xwayland" and int(fields[1]) == self.weston.pid:
                    return int(entry)
        return None

    def close(self):
        for p in (self.weston, self.xvfb):
            stop(p)


def one_run(desktop, game, way, args, shot_path):
    env = dict(desktop.env, WAYLAND_DISPLAY="bench", DISPLAY=desktop.xwayland_display, SDL_AUDIODRIVER="dummy",
               MG_REPORT_FIRST_FRAME="1")
    env["SDL_VIDEODRIVER"] = "wayland" if way == "wayland" else "x11"
    t0 = time.monotonic_ns()
    p = subprocess.Popen([game], cwd=os.path.dirname(game), env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        ready, _, _ = select.select([p.stdout], [], [], 30)
        line = p.stdout.readline().decode() if ready else ""
        if not line.startswith("first-frame "):
            sys.exit(f"wayland.py: the game reported no first frame ({way})")
        startup = (int(line.split()[1]) - t0) / 1e6
        time.sleep(3)  # the logo has grown
        width, height, rows = xwd_shot(desktop.output, desktop.env)
        box = client_box(rows)
        if box is None:
            sys.exit(f"wayland.py: no window of the game in weston's output ({way})")
        colours, sharp = crispness(rows, box, desktop.scale)
        if shot_path:
            x0, y0, x1, _ = box
            top = max(0, y0 - 35 * desktop.scale)
            write_png(shot_path, [row[x0:x1 + 1] for row in rows[top:y0 + 210 * desktop.scale]])
        subprocess.run(["xdotool", "key", "space"], env=desktop.env, check=True)
        time.sleep(1)
        xw = desktop.xwayland_pid()
        pids = {"game": p.pid, "weston": desktop.weston.pid, "xwayland": xw}
        start = {k: sched_cpu(v) for k, v in pids.items() if v}
        t = time.monotonic()
        time.sleep(args.duration)
        dt = time.monotonic() - t
        cpu = {k: 100 * (sched_cpu(pids[k]) - v) / dt for k, v in start.items()}
        return {"startup": startup, "colours": colours, "sharp": sharp, "size": f"{box[2] - box[0] + 1}x{box[3] - box[1] + 1}",
                "game": cpu["game"], "weston": cpu["weston"], "xwayland": cpu.get("xwayland", 0.0),
                "hwm": vm_hwm_kib(p.pid) / 1024}
    finally:
        stop(p)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build"))
    ap.add_argument("--scale", type=int, default=2)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--duration", type=float, default=20)
    ap.add_argument("--shots", metavar="DIR")
    args = ap.parse_args()
    for tool in ("Xvfb", "weston", "Xwayland", "xwd", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit(f"wayland.py: {tool} is missing (Debian: xvfb weston xwayland x11-apps xdotool)")
    game = os.path.abspath(os.path.join(args.build, "moguriko"))
    ways = ["wayland", "xwayland"]
    results = {w: [] for w in ways}
    with tempfile.TemporaryDirectory() as tmp:
        os.chmod(tmp, 0o700)
        desktop = Desktop(tmp, args.scale)
        try:
            for i in range(args.runs):
                for way in (ways if i % 2 == 0 else ways[::-1]):
                    shot = (os.path.join(args.shots, f"title-{way}-{args.scale}x.png")
                            if args.shots and i == 0 else None)
                    r = one_run(desktop, game, way, args, shot)
                    results[way].append(r)
                    print(f"run {i + 1}/{args.runs} {way:8}: " + ", ".join(f"{k} {v:.3f}" if isinstance(v, float) else
                                                                         f"{k} {v}" for k, v in r.items()),
                          file=sys.stderr, flush=True)
        finally:
            desktop.close()
    print(f"medians of {args.runs} runs, {args.duration:g} s windows; weston 10 at a scale of {args.scale}, "
          f"pixman renderer")
    print(f"| {'figure':42} | {'Wayland':>9} | {'XWayland':>9} |")
    print(f"|{'-' * 44}|{'-' * 11}|{'-' * 11}|")
    rows = [("client area in the output (pixels)", "size", "{}"),
            ("distinct colours of the client area", "colours", "{:.0f}"),
            (f"{args.scale} x {args.scale} squares of one colour", "sharp", "{:.3f}"),
            ("start-up to first frame (ms)", "startup", "{:.0f}"),
            ("idle shop day: the game (% of a core)", "game", "{:.3f}"),
            ("idle shop day: weston (% of a core)", "weston", "{:.3f}"),
            ("idle shop day: XWayland (% of a core)", "xwayland", "{:.3f}"),
            ("peak resident memory of the game (MiB)", "hwm", "{:.1f}")]
    for label, key, fmt in rows:
        cells = []
        for way in ways:
            values = [r[key] for r in results[way]]
            value = values[0] if isinstance(values[0], str) else statistics.median(values)
            cells.append(fmt.format(value))
        print(f"| {label:42} | {cells[0]:>9} | {cells[1]:>9} |")


if __name__ == "__main__":
    main()
