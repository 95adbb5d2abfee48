#!/usr/bin/env python3
"""Serves the web build's site (scripts/web-pack.py made it) on 127.0.0.1 only.

    scripts/web-serve.py SITE PORT

The rules, the same as README.md gives for any static host:
  - NAME.br or NAME.gz is sent for NAME when the browser accepts that encoding (brotli
    first), with Content-Encoding set, the Content-Type of NAME and Vary: Accept-Encoding;
  - files whose names carry a content hash: Cache-Control "public, max-age=31536000,
    immutable"; the page (index.html, /) and the worker (sw.js): "no-cache", so a
    browser asks each time whether they changed (an ETag makes the answer short).
"""
import email.utils
import http.server
import os
import re
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml',
    '.json': 'application/json',
    '.png': 'image/png',
}
HASHED = re.compile(r'\.[0-9a-f]{12}\.[A-Za-z0-9]+$')
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted(header: str) -> set:
    """The encodings an Accept-Encoding header allows (a q of 0 refuses one)."""
    allowed = set()
    for part in header.split(','):
        token, _, params = part.strip().partition(';')
        q = 1.0
        match = re.search(r'q\s*=\s*([0-9.]+)', params)
        if match:
            try:
                q = float(match.group(1))
            except ValueError:
                q = 0.0
        if token and q > 0:
            allowed.add(token.strip().lower())
    return allowed


class Handler(http.server.BaseHTTPRequestHandler):
    site = '.'

    def log_message(self, format, *args):  # quiet: the tests read their own output
        pass

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body: bool) -> None:
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        name = path.lstrip('/') or 'index.html'
        # Only the site's own top-level files: no folders, no way out of the site.
        if '/' in name or name.startswith('.') or not os.path.isfile(os.path.join(self.site, name)):
            self.send_error(404)
            return
        _, ext = os.path.splitext(name)
        file, encoding = os.path.join(self.site, name), None
        allowed = accepted(self.headers.get('Accept-Encoding', ''))
        for token, suffix in ENCODINGS:
            if token in allowed and os.path.isfile(file + suffix):
                file, encoding = file + suffix, token
                break
        stat = os.stat(file)
        etag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}{"-" + encoding if encoding else ""}"'
        if self.headers.get('If-None-Match') == etag:
            self.send_response(304)
            self.send_header('ETag', etag)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(ext, 'application/octet-stream'))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(stat.st_size))
        self.send_header('ETag', etag)
        self.send_header('Last-Modified', email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header('Cache-Control',
                         'public, max-age=31536000, immutable' if HASHED.search(name) else 'no-cache')
        self.end_headers()
        if body:
            try:
                with open(file, 'rb') as f:
                    while chunk := f.read(1 << 16):
                        self.wfile.write(chunk)
            except (BrokenPipeError, ConnectionResetError):
                pass  # the browser went away (a closed tab, a reload)


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    Handler.site = sys.argv[1]
    server = http.server.ThreadingHTTPServer(('127.0.0.1', int(sys.argv[2])), Handler)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
