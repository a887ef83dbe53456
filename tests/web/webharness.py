"""What the browser tests share: a static file server on 127.0.0.1, the
browsers driven through WebDriver (headless Chromium, WebKitGTK under Xvfb,
headless Firefox through WebDriver BiDi), and maze files written byte by
byte.

Each browser runs with a new empty profile, without background networking,
and reaches no host but 127.0.0.1, so a request anywhere else fails.
"""
import contextlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.remote.remote_connection import RemoteConnection

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bidi  # noqa: E402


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


class _PlainHandler(_Handler):
    compress = False


class SiteServer:
    """Serves one folder on 127.0.0.1 at a free port, in a thread, as common
    static hosts serve files (text gzipped) or, with compress=False, as
    `python3 -m http.server` does, and keeps the paths asked for."""

    def __init__(self, folder, compress=True):
        self.httpd = serve.server(folder, 0, _Handler if compress else _PlainHandler)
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
    """One browser session (of `engine`) and one server for a class of
    tests, with the maze files its `mazes` gives: the site `site` of the
    build `build` (which the test program sets), at device scale `scale`."""
    build = None
    site = "site"
    engine = "chromium"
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
        try:
            cls.start_browser()
        except BaseException:
            cls.server.__exit__(None, None, None)
            raise

    @classmethod
    def start_browser(cls):
        cls.driver = browser(cls.engine, cls.scale)

    @classmethod
    def tearDownClass(cls):
        quit(cls.driver)
        cls.server.__exit__(None, None, None)
        shutil.rmtree(cls.files, ignore_errors=True)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)


@contextlib.contextmanager
def page_session(site, size, scale=None):
    """A server for the site and a Chromium session of window `size` beside
    it, for the scripts that take screenshots; both ended on the way out."""
    with SiteServer(site) as server:
        driver = chromium(scale)
        try:
            driver.set_window_size(*size)
            yield server, driver
        finally:
            quit(driver)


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


WEBKIT_BROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"
ENGINES = ("chromium", "webkit", "firefox")


def missing(engine):
    """Why the engine cannot run here, or None when it can."""
    wanted = {"chromium": [shutil.which("chromium") or "/usr/bin/chromium",
                           shutil.which("chromedriver") or "/usr/bin/chromedriver"],
              "webkit": [WEBKIT_BROWSER, WEBKIT_DRIVER, shutil.which("Xvfb") or "/usr/bin/Xvfb"],
              "firefox": [shutil.which("firefox-esr") or shutil.which("firefox") or "/usr/bin/firefox-esr"]}[engine]
    absent = [path for path in wanted if not os.access(path, os.X_OK)]
    return "not installed: " + ", ".join(absent) if absent else None


def browser(engine="chromium", scale=None):
    """A new session of the engine; only Chromium takes a density."""
    if engine != "chromium" and scale:
        raise ValueError("only Chromium is given a density")
    driver = {"chromium": lambda: chromium(scale), "webkit": webkit, "firefox": firefox}[engine]()
    driver.trulimek_engine = engine
    return driver


class Xvfb:
    """An X server of its own: Xvfb picks a free display and tells it."""

    def __init__(self, size="1280x1024x24"):
        read, write = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", size, "-nolisten", "tcp"],
                                        pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as told:
            number = told.readline().strip()
        if not number:
            self.process.wait()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def stop(self):
        self.process.terminate()
        self.process.wait()


def webkit():
    """WebKitGTK's MiniBrowser through WebKitWebDriver, on an X server of
    its own: WebKitGTK has no headless mode. The driver gives every session
    an ephemeral profile; its browser window has a viewport of 800 x 600."""
    from selenium.webdriver.webkitgtk.options import Options
    from selenium.webdriver.webkitgtk.service import Service as WebKitService
    screen = Xvfb()
    options = Options()
    options.binary_location = WEBKIT_BROWSER
    options.add_argument("--automation")
    service = WebKitService(WEBKIT_DRIVER, env=dict(os.environ, DISPLAY=screen.display))
    # A browser that does not start leaves the driver waiting for it: the
    # new session is given 30 s.
    RemoteConnection.set_timeout(30)
    try:
        service.start()
        driver = webdriver.Remote(command_executor=service.service_url, options=options)
    except Exception:
        service.stop()
        screen.stop()
        raise
    finally:
        RemoteConnection.reset_timeout()
    # The driver runs on this machine: a chosen file is named, not uploaded.
    driver._is_remote = False
    driver.set_window_size(800, 600 + driver.execute_script("return outerHeight - innerHeight"))
    driver.set_page_load_timeout(30)
    driver.set_script_timeout(30)
    driver.trulimek_profile = None
    driver.trulimek_service = service
    driver.trulimek_screen = screen
    return driver


# Firefox's preferences for a profile that asks nothing of any other host:
# every address but the loopback goes to a proxy that is not there.
FIREFOX_PREFERENCES = {
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1",
    "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1",
    "network.proxy.ssl_port": 9,
    "network.proxy.no_proxies_on": "127.0.0.1",
    "network.proxy.allow_hijacking_localhost": False,
    "network.dns.disableIPv6": True,
    "app.update.disabledForTesting": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "services.settings.server": "http://127.0.0.1:9/",
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.newtabpage.enabled": False,
    "dom.disable_open_during_load": False,
    "remote.prefs.recommended": True,
}


def firefox():
    """Headless Firefox with a new profile, through its remote agent."""
    profile = tempfile.mkdtemp(prefix="trulimek-firefox-")
    with open(os.path.join(profile, "user.js"), "w") as f:
        for name, value in FIREFOX_PREFERENCES.items():
            f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
    binary = shutil.which("firefox-esr") or shutil.which("firefox") or "/usr/bin/firefox-esr"
    try:
        driver = bidi.Firefox(binary, profile)
    except Exception:
        shutil.rmtree(profile, ignore_errors=True)
        raise
    driver.trulimek_profile = profile
    return driver


def set_offline(driver, offline):
    """Cuts the browser's network, or gives it back, where the engine can be
    told so (WebKitGTK's driver cannot: there a stopped server is the
    network gone)."""
    if driver.trulimek_engine == "chromium":
        if offline:
            driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                               {"offline": offline, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    elif driver.trulimek_engine == "firefox":
        driver.command("emulation.setNetworkConditions",
                       {"networkConditions": {"type": "offline"} if offline else None, "contexts": [driver.context]})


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
    if getattr(driver, "trulimek_service", None):
        driver.trulimek_service.stop()
    if getattr(driver, "trulimek_screen", None):
        driver.trulimek_screen.stop()
    if driver.trulimek_profile:
        shutil.rmtree(driver.trulimek_profile, ignore_errors=True)


