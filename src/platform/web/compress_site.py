#!/usr/bin/python3
"""Writes FILE.br and FILE.gz beside the files of a site that they make smaller.

  compress_site.py --brotli PROGRAM SITE

A server that has them sends one in a file's place to a browser that takes its coding
(Content-Encoding), as the table server does, scripts/web.sh's, and nginx with
brotli_static and gzip_static: the browser gets the same bytes, in a fifth of the time on
a slow network. Brotli is Debian's command (the brotli package) at its highest level with
its largest window; gzip is level 9, without a name or a time in its header, so that the
same file always gives the same bytes.

Every file is tried but those already compressed (pictures in PNG); a form that is not at
least 5 % smaller than its file is not written, and a form left from a file that is gone,
or that no longer gains, is removed. A form newer than its file is taken as made already.
"""

import argparse
import gzip
import os
import pathlib
import subprocess
import sys

CODINGS = ('.br', '.gz')
# Already compressed: a second coding only costs the browser time.
SKIP = {'.png', '.jpg', '.jpeg', '.gif', '.webp', '.woff', '.woff2', '.zip'}
GAIN = 0.95


def is_form(path):
    return path.suffix in CODINGS


def write_gzip(path, out):
    data = path.read_bytes()
    out.write_bytes(gzip.compress(data, compresslevel=9, mtime=0))


def write_brotli(brotli, path, out):
    subprocess.run([brotli, '--quality=11', '--lgwin=24', '--force', '--no-copy-stat',
                    '--output=' + str(out), str(path)], check=True)


def fresh(form, path):
    return form.exists() and form.stat().st_mtime_ns >= path.stat().st_mtime_ns


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--brotli', required=True, help='the brotli command')
    ap.add_argument('site')
    args = ap.parse_args()
    site = pathlib.Path(args.site)
    files = sorted(p for p in site.rglob('*') if p.is_file() and not is_form(p))
    for path in files:
        size = path.stat().st_size
        for coding, write in (('.br', lambda p, o: write_brotli(args.brotli, p, o)), ('.gz', write_gzip)):
            form = path.with_name(path.name + coding)
            if path.suffix.lower() in SKIP or size == 0:
                form.unlink(missing_ok=True)
                continue
            if fresh(form, path):
                continue
            tmp = form.with_name(form.name + '.tmp')
            write(path, tmp)
            if tmp.stat().st_size <= size * GAIN:
                os.replace(tmp, form)
            else:
                tmp.unlink()
                form.unlink(missing_ok=True)
    # Forms whose file is gone.
    for form in site.rglob('*'):
        if form.is_file() and is_form(form) and not form.with_suffix('').exists():
            form.unlink()
    return 0


if __name__ == '__main__':
    sys.exit(main())
