#!/usr/bin/python3
"""Serves the browser's site on 127.0.0.1 until Ctrl+C (scripts/web.sh --serve).

  web_serve.py SITE PORT picked

PORT 0 is any free one; with "picked" a port that is taken is an error, else the server
takes a free one and says so. Beside a file, FILE.br or FILE.gz (the build writes them) is
sent in its place to a browser that takes that coding, with the file's own type, as the
table server and nginx's brotli_static and gzip_static do; one older than its file is left
alone. Every answer says Vary: Accept-Encoding.
"""

import email.utils
import functools
import http.server
import os
import sys

# The site's own types where Python's table lacks them or differs.
TYPES = {
    '.js': 'text/javascript; charset=utf-8',
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.ttf': 'font/ttf',
    '.dat': 'application/octet-stream',
    '.mgday': 'application/octet-stream',
}
CODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted(header):
    """The codings an Accept-Encoding value takes (q above 0), by name."""
    taken = {}
    for part in header.split(','):
        name, _, params = part.partition(';')
        name = name.strip().lower()
        if not name:
            continue
        q = 1.0
        for param in params.split(';'):
            key, _, value = param.partition('=')
            if key.strip().lower() == 'q':
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        taken[name] = q > 0
    return {c for c, _ in CODINGS if taken.get(c, taken.get('*', False))}


class Site(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header('Vary', 'Accept-Encoding')
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split('?', 1)[0].endswith('/'):
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            return super().send_head()
        taken = accepted(self.headers.get('Accept-Encoding', ''))
        for coding, suffix in CODINGS:
            if coding not in taken:
                continue
            try:
                form = open(path + suffix, 'rb')
            except OSError:
                continue
            original = os.stat(path)
            if os.fstat(form.fileno()).st_mtime < original.st_mtime:  # stale
                form.close()
                continue
            return self.send_form(form, coding, path, original)
        return super().send_head()

    def send_form(self, form, coding, path, original):
        since = self.headers.get('If-Modified-Since')
        if since and not self.headers.get('If-None-Match'):
            try:
                if int(original.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    form.close()
                    self.send_response(304)
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError, IndexError):
                pass
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', coding)
        self.send_header('Content-Length', str(os.fstat(form.fileno()).st_size))
        self.send_header('Last-Modified', self.date_time_string(original.st_mtime))
        self.end_headers()
        return form


def main():
    site, port, picked = sys.argv[1], int(sys.argv[2]), sys.argv[3] == 'picked'
    handler = functools.partial(Site, directory=site)
    try:
        server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    except OSError as e:
        if picked:
            sys.exit(f'moguriko: port {port} is taken ({e.strerror}): pick another with MG_WEB_PORT=PORT, '
                     'or MG_WEB_PORT=0 for any free one')
        print(f'moguriko: port {port} is taken ({e.strerror}); serving on a free port instead '
              '(MG_WEB_PORT=PORT picks one)', flush=True)
        server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    print(f'moguriko: serving the game on http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C ends)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
