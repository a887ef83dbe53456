#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 only, with the WebAssembly file under
its own type so the browser compiles it while it downloads.

    web/serve.py SITE-FOLDER [PORT]     (PORT 0: any free port)
"""
import functools
import http.server
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}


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
