#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 only, as common static hosts serve
files: the WebAssembly file under its own type, so the browser compiles it
while it downloads, and text (the page, its style, scripts, manifest, the
SVG icon and the module) gzipped to a browser that takes it, pictures and
mazes as they are. docs/hosting.md gives the headers a host should send.

    web/serve.py SITE-FOLDER [PORT]     (PORT 0: any free port)
"""
import functools
import gzip
import http.server
import io
import os
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}
    # What common hosts compress; a picture or a maze is sent as it is.
    compressed = {"text/html", "text/css", "text/javascript", "application/wasm", "application/manifest+json",
                  "image/svg+xml", "application/json"}
    compress = True

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        kind = self.guess_type(path)
        if (not self.compress or kind not in self.compressed or not os.path.isfile(path)
                or "gzip" not in self.headers.get("Accept-Encoding", "")):
            return super().send_head()
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), 6)
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", self.date_time_string(int(os.path.getmtime(path))))
        self.end_headers()
        return io.BytesIO(body)


class PlainHandler(SiteHandler):
    """As `python3 -m http.server` serves: nothing compressed."""
    compress = False


def server(folder, port=0, handler=SiteHandler):
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(handler, directory=folder))


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 64
    httpd = server(argv[1], int(argv[2]) if len(argv) == 3 else 8000)
    print("Trulimek: http://127.0.0.1:%d/  (the checker: /check.html)  Ctrl+C ends" % httpd.server_address[1],
          flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
