#!/usr/bin/env python3
"""Serves the browser build's page (scripts/web.sh runs it):

    python3 scripts/web_serve.py [--bind ADDRESS] [--port PORT] [--plain] FOLDER

A file compressed ahead of time beside itself (FILE.br, FILE.gz: the web preset makes them) is
sent with Content-Encoding when the browser takes that encoding; --plain sends every file as
it is. Answers carry an ETag and are revalidated at each use (Cache-Control: no-cache), so a
browser or the page's service worker asking again for an unchanged file gets a 304. Only the
page's kinds of files are served: the build folder around them stays private. Each answer is
logged on standard error as: METHOD PATH STATUS BYTES ENCODING.
"""
import argparse
import email.utils
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The encodings named in an Accept-Encoding header, without those refused with q=0."""
    names = set()
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        if params.strip().replace(" ", "") in ("q=0", "q=0.0"):
            continue
        names.add(name.strip().lower())
    return names


class PageHandler(http.server.BaseHTTPRequestHandler):
    root = "."
    plain = False
    protocol_version = "HTTP/1.1"

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        full = os.path.realpath(os.path.join(self.root, path.lstrip("/")))
        if not full.startswith(self.root + os.sep) or not os.path.isfile(full):
            return None
        if os.path.splitext(full)[1] not in TYPES:
            return None
        return full

    def answer(self, send_body):
        full = self.resolve()
        if not full:
            self.plain_answer(404, b"not found\n", send_body)
            return
        encoding, sent = None, full
        if not self.plain:
            wanted = accepted(self.headers.get("Accept-Encoding", ""))
            for name, suffix in ENCODINGS:
                if name in wanted and os.path.isfile(full + suffix):
                    encoding, sent = name, full + suffix
                    break
        stat = os.stat(sent)
        etag = '"%x-%x-%s"' % (stat.st_mtime_ns, stat.st_size, encoding or "identity")
        headers = {
            "Content-Type": TYPES[os.path.splitext(full)[1]],
            "ETag": etag,
            "Last-Modified": email.utils.formatdate(stat.st_mtime, usegmt=True),
            "Cache-Control": "no-cache",
            "Vary": "Accept-Encoding",
        }
        if encoding:
            headers["Content-Encoding"] = encoding
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            for k, v in headers.items():
                self.send_header(k, v)
            self.end_headers()
            self.note(304, 0, encoding)
            return
        self.send_response(200)
        for k, v in headers.items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        if send_body:
            with open(sent, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)
        self.note(200, stat.st_size if send_body else 0, encoding)

    def plain_answer(self, status, body, send_body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body:
            self.wfile.write(body)
        self.note(status, len(body) if send_body else 0, None)

    def note(self, status, size, encoding):
        sys.stderr.write("%s %s %d %d %s\n" % (self.command, self.path, status, size, encoding or "-"))
        sys.stderr.flush()

    def log_message(self, format, *args):
        pass  # note() says what was sent


def main():
    parser = argparse.ArgumentParser(description="Serves the browser build's page.")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--plain", action="store_true", help="send every file uncompressed")
    parser.add_argument("folder")
    args = parser.parse_args()
    if not os.path.isdir(args.folder):
        sys.exit("web_serve: %s is not a folder (run scripts/web.sh --build)" % args.folder)
    PageHandler.root = os.path.realpath(args.folder)
    PageHandler.plain = args.plain
    server = http.server.ThreadingHTTPServer((args.bind, args.port), PageHandler)
    print("web_serve: serving %s on http://%s:%d/" % (args.folder, args.bind, server.server_port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
