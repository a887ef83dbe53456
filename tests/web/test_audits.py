#!/usr/bin/env python3
"""The checks web developers run on a page, on the game's page and the
checker's, served as common static hosts serve them (web/serve.py: text
gzipped, pictures as they are): what a first visit fetches; axe-core (WCAG 2.1 AA and its best
practices) in headless Chromium on the page empty, with a maze, with a box
open and on a phone after a new maze, and on the checker's page; Lighthouse
on both pages at its phone and desktop settings, each of its four scores
at least 95. axe-core and Lighthouse come from npm (tests/web/package.json,
installed by scripts/test-web.sh).

    test_audits.py --build BUILD-WEB --node-modules FOLDER [unittest options]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webharness as h  # noqa: E402

BUILD = None
MODULES = None
LEAST_SCORE = 95


class Axe(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(MODULES, "axe-core", "axe.min.js")) as f:
            cls.axe = f.read()
        cls.server = h.SiteServer(os.path.join(BUILD, "site")).__enter__()
        cls.driver = h.chromium()

    @classmethod
    def tearDownClass(cls):
        h.quit(cls.driver)
        cls.server.__exit__(None, None, None)

    def load(self, page):
        self.driver.get(self.server.origin + "/" + page)
        if page.startswith("index.html"):
            h.wait_ready(self.driver)

    def assert_no_violation(self, state):
        self.driver.execute_script(self.axe)
        result = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document).then((r) => done(r.violations.map((v) =>"
            "    [v.id, v.impact, v.help, v.nodes.map((n) => n.target.join(' ') + ': ' + n.failureSummary)])),"
            "    (e) => done(String(e)))")
        self.assertEqual(result, [], state + ":\n" + json.dumps(result, indent=1, ensure_ascii=False))

    def test_the_game_in_each_state(self):
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.load("index.html")
        self.assert_no_violation("empty")
        self.driver.find_element("css selector", "#Samples button[data-maze='mazes/01-first-steps.bmp']").click()
        h.wait_opens(self.driver, 1)
        self.assert_no_violation("with a maze")
        self.driver.find_element("id", "Button2").click()
        self.assertTrue(self.driver.execute_script("return document.getElementById('MessageBox').open"))
        self.assert_no_violation("with a box open")

    def test_the_game_on_a_phone_after_a_new_maze(self):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        try:
            self.load("index.html?maze=7")
            h.wait_opens(self.driver, 1)
            self.assertEqual(self.driver.execute_script("return document.getElementById('Mazes').className"),
                             "buttons-only")
            self.assert_no_violation("a phone with a new maze")
        finally:
            self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_the_checker(self):
        self.load("check.html")
        self.assert_no_violation("the checker")


class FirstVisit(unittest.TestCase):
    """A first visit from a host that compresses nothing, as `python3 -m
    http.server` serves: the page, its module, the previews and what the
    worker keeps, no sample's file, each file once."""
    LARGEST = 200_000

    def test_a_first_visit_fetches_only_what_the_page_shows(self):
        site = os.path.join(BUILD, "site")
        driver = h.chromium()
        try:
            with h.SiteServer(site, compress=False) as server:
                driver.get(server.origin + "/index.html")
                h.wait_ready(driver)
                driver.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]())")
                sent = [answer.split(" ") for answer in server.answers]
        finally:
            h.quit(driver)
        files = [path.lstrip("/") for path, status in sent if status == "200"]
        self.assertEqual(len(files), len(set(files)), sent)
        self.assertEqual([f for f in files if f.endswith(".bmp")], [])
        self.assertIn("mazes/06-labyrinth.png", files)
        total = sum(os.path.getsize(os.path.join(site, f)) for f in files)
        self.assertLessEqual(total, self.LARGEST, sent)


class Lighthouse(unittest.TestCase):
    """Each page at Lighthouse's phone settings (a slow 4G network and a CPU
    four times slower, simulated) and its desktop ones."""

    def scores(self, server, page, form_factor):
        out = tempfile.mkdtemp(prefix="trulimek-lighthouse-")
        try:
            flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"]
            if os.geteuid() == 0:
                flags.append("--no-sandbox")
            report = os.path.join(out, "report.json")
            command = [shutil.which("node") or "/usr/bin/node", os.path.join(MODULES, "lighthouse", "cli", "index.js"),
                       server.origin + "/" + page, "--output=json", "--output-path=" + report, "--quiet",
                       "--chrome-flags=" + " ".join(flags)]
            if form_factor == "desktop":
                command.append("--preset=desktop")
            env = dict(os.environ, CHROME_PATH=shutil.which("chromium") or "/usr/bin/chromium")
            run = subprocess.run(command, env=env, capture_output=True, text=True, timeout=240)
            self.assertEqual(run.returncode, 0, run.stderr[-2000:])
            with open(report) as f:
                result = json.load(f)
        finally:
            shutil.rmtree(out, ignore_errors=True)
        scores = {c["id"]: round(100 * (c["score"] or 0)) for c in result["categories"].values()}
        failing = sorted("%s %s %s" % (a["id"], a["score"], a.get("displayValue", ""))
                         for a in result["audits"].values()
                         if a["score"] is not None and a["score"] < 1 and a["scoreDisplayMode"] in ("binary", "numeric",
                                                                                                   "metricSavings"))
        print("lighthouse %s %s: %s" % (form_factor, page, " ".join("%s %d" % kv for kv in scores.items())),
              file=sys.stderr)
        return scores, failing

    def test_both_pages_at_phone_and_desktop_settings(self):
        with h.SiteServer(os.path.join(BUILD, "site")) as server:
            for page in ("index.html", "check.html"):
                for form_factor in ("mobile", "desktop"):
                    with self.subTest(page=page, form_factor=form_factor):
                        scores, failing = self.scores(server, page, form_factor)
                        self.assertEqual(set(scores), {"performance", "accessibility", "best-practices", "seo"})
                        for category, score in scores.items():
                            self.assertGreaterEqual(score, LEAST_SCORE, "%s: %s" % (category, failing))


def main():
    global BUILD, MODULES
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="a build of web/")
    parser.add_argument("--node-modules", required=True, help="where npm installed tests/web/package.json")
    args, rest = parser.parse_known_args()
    BUILD = os.path.abspath(args.build)
    MODULES = os.path.abspath(args.node_modules)
    for needed in (os.path.join(BUILD, "site", "trulimek.wasm"), os.path.join(MODULES, "axe-core"),
                   os.path.join(MODULES, "lighthouse")):
        if not os.path.exists(needed):
            print("missing: %s (scripts/test-web.sh builds the page and installs the npm packages)" % needed,
                  file=sys.stderr)
            return 1
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
