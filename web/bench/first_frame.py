#!/usr/bin/env python3
"""The page's weight and its time to the first frame on a phone, for a built
site folder:

    /usr/bin/python3 web/bench/first_frame.py build-web/site [LOADS]

- the files a first visit loads, plain and gzipped (gzip -9), and those the
  service worker keeps besides, if the site has one;
- from the start of the navigation to the page's first frame with the game
  ready (the "trulimek-first-frame" mark), in headless Chromium emulating a
  390 x 844 phone at three device pixels per CSS pixel with its CPU slowed
  four times, served from 127.0.0.1 with the browser's cache and the worker
  bypassed (a first visit), median and range over LOADS loads (default 10).
"""
import gzip
import os
import re
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import webharness as h  # noqa: E402

PAGE = ["index.html", "trulimek.css", "trulimek.js", "trulimek.wasm"]


def weight(site, names):
    total = total_gz = 0
    for name in names:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        print("  %-22s %8d %8d" % (name, len(data), packed))
        total += len(data)
        total_gz += packed
    print("  %-22s %8d %8d" % ("total", total, total_gz))


def kept(site):
    try:
        with open(os.path.join(site, "sw.js")) as f:
            listed = re.search(r"const files = \[(.*)\];", f.read()).group(1)
    except OSError:
        return []
    return [name for name in re.findall(r'"([^"]+)"', listed) if name not in PAGE] + ["sw.js"]


def first_frames(site, loads):
    driver = h.chromium()
    try:
        with h.SiteServer(site) as server:
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 4})
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
            times = []
            for _ in range(loads):
                driver.get(server.origin + "/index.html")
                h.wait_ready(driver, 60)
                times.append(driver.execute_script(
                    "return performance.getEntriesByName('trulimek-first-frame')[0].startTime"))
            return times
    finally:
        h.quit(driver)


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 64
    site = argv[1]
    loads = int(argv[2]) if len(argv) == 3 else 10
    print("a first visit's files (bytes, gzip -9):")
    weight(site, PAGE)
    extra = kept(site)
    if extra:
        print("kept by the service worker besides, fetched after the first frame:")
        weight(site, extra)
    times = first_frames(site, loads)
    print("first frame, phone, CPU 4x slower: median %.0f ms, range %.0f-%.0f ms over %d loads"
          % (statistics.median(times), min(times), max(times), loads))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
