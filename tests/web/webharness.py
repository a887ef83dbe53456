"""What the browser tests share: a static file server on 127.0.0.1, headless
Chromium driven by selenium, and maze files written byte by byte.

Chromium runs with a new empty profile, without background networking, and
resolves no host but 127.0.0.1, so a request anywhere else fails.
"""
import os
import shutil
import sys
import tempfile
import threading
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import serve  # noqa: E402
from bmp import bmp24  # noqa: E402, F401 -- the pages' mazes, as h.bmp24


class _Handler(serve.SiteHandler):
    def log_message(self, format, *args):
        self.server.requests.append(self.path)

    def log_request(self, code="-", size="-"):
        self.server.answers.append("%s %s" % (self.path, code))
        super().log_request(code, size)


class SiteServer:
    """Serves one folder on 127.0.0.1 at a free port, in a thread, and keeps
    the paths asked for."""

    def __init__(self, folder):
        self.httpd = serve.server(folder, 0, _Handler)
        self.httpd.requests = []
        self.httpd.answers = []
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    @property
    def origin(self):
        return "http://127.0.0.1:%d" % self.httpd.server_address[1]

    @property
    def requests(self):
        return self.httpd.requests

    @property
    def answers(self):
        """Each answered request as its path and status."""
        return self.httpd.answers

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


# The shortest route of pixels, as [x, y] pairs, from a pixel of the start
# colour (the script's first argument) to one of the finish colour (its
# second), through no pixel of the wall colour (the first pixel's), with the
# 8 neighbours a pointer step reaches, on the picture as the game plays it;
# null when there is none.
ROUTE = """
    const p = Module.picture(), w = p.width, h = p.height, px = p.pixels;
    const at = (i) => (px[4 * i] << 16) | (px[4 * i + 1] << 8) | px[4 * i + 2];
    const wall = at(0), start = arguments[0], finish = arguments[1];
    const from = new Int32Array(w * h).fill(-2);
    let layer = [];
    for (let i = 0; i < w * h; ++i)
        if (at(i) === start) { from[i] = -1; layer.push(i); }
    while (layer.length) {
        const next = [];
        for (const i of layer) {
            const x = i % w, y = (i - x) / w;
            for (let dy = -1; dy <= 1; ++dy)
                for (let dx = -1; dx <= 1; ++dx) {
                    const u = x + dx, v = y + dy, j = v * w + u;
                    if (u < 0 || v < 0 || u >= w || v >= h || from[j] !== -2 || at(j) === wall)
                        continue;
                    from[j] = i;
                    if (at(j) === finish) {
                        const route = [];
                        for (let k = j; k >= 0; k = from[k])
                            route.unshift([k % w, Math.floor(k / w)]);
                        return route;
                    }
                    next.push(j);
                }
        }
        layer = next;
    }
    return null;"""


class SiteTest(unittest.TestCase):
    """One Chromium session and one server for a class of tests, with the
    maze files its `mazes` gives: the site `site` of the build `build`
    (which the test program sets), at device scale `scale`."""
    build = None
    site = "site"
    scale = None

    @classmethod
    def mazes(cls):
        return {}

    @classmethod
    def setUpClass(cls):
        cls.files = tempfile.mkdtemp(prefix="trulimek-web-")
        for name, data in cls.mazes().items():
            if data is None:  # a folder where a file is expected
                os.mkdir(os.path.join(cls.files, name))
                continue
            with open(os.path.join(cls.files, name), "wb") as f:
                f.write(data)
        cls.server = SiteServer(os.path.join(cls.build, cls.site)).__enter__()
        cls.driver = chromium(cls.scale)

    @classmethod
    def tearDownClass(cls):
        quit(cls.driver)
        cls.server.__exit__(None, None, None)
        shutil.rmtree(cls.files, ignore_errors=True)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)


def chromium(scale=None):
    """A headless Chromium session. A new profile every time; --no-sandbox
    only as root, where Chromium refuses to start sandboxed."""
    profile = tempfile.mkdtemp(prefix="trulimek-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for arg in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + profile, "--window-size=800,600", "--disable-dev-shm-usage",
                "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"):
        options.add_argument(arg)
    if scale:
        options.add_argument("--force-device-scale-factor=%s" % scale)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    driver.set_page_load_timeout(30)
    driver.set_script_timeout(30)
    driver.trulimek_profile = profile
    return driver


def wait_ready(driver, timeout=20):
    """Until the page says its module is running and its window drawn."""
    from selenium.webdriver.support.ui import WebDriverWait
    WebDriverWait(driver, timeout).until(lambda d: d.execute_script("return document.documentElement.dataset.ready"))


def wait_opens(driver, count, timeout=20):
    """Until the page has run `count` Opens to their end."""
    from selenium.webdriver.support.ui import WebDriverWait
    WebDriverWait(driver, timeout).until(
        lambda d: int(d.execute_script("return document.documentElement.dataset.opens || 0")) >= count)


def quit(driver):
    driver.quit()
    shutil.rmtree(driver.trulimek_profile, ignore_errors=True)


