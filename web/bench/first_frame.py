#!/usr/bin/env python3
"""The page's weight and its time to the first frame on a phone, for a built
site folder, served as `python3 -m http.server` serves it (nothing
compressed):

    /usr/bin/python3 web/bench/first_frame.py build-web/site [LOADS]

- the files a first visit loads (the page, its module, the samples'
  previews), plain and gzipped (gzip -9), and those the service worker keeps
  besides, if the site has one;
- the bytes a first visit transfers, the worker's files included, once the
  worker is ready;
- from the start of the navigation to the page's first frame with the game
  ready (the "trulimek-first-frame" mark), in headless Chromium emulating a
  390 x 844 phone at three device pixels per CSS pixel with its CPU slowed
  four times, on a network of 1.6 Mbit/s down, 750 kbit/s up and 150 ms
  round trips, with the browser's cache and the worker bypassed (a first
  visit), median and range over LOADS loads (default 10); and the same with
  everything under mazes/ blocked, the yardstick, in the same run.
"""
import gzip
import os
import re
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import webharness as h  # noqa: E402

PAGE = ["index.html", "trulimek.css", "trulimek.js", "trulimek.wasm"]
# A slow phone network, as Lighthouse's and DevTools' "slow 4G" have it.
NETWORK = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 750e3 / 8}


def previews(site):
    folder = os.path.join(site, "mazes")
    return sorted("mazes/" + name for name in os.listdir(folder) if name.endswith(".png"))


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


def first_visit_bytes(site):
    """What a first visit fetches from the server, in bytes of the files
    (nothing compressed), until the worker has kept its files."""
    driver = h.chromium()
    try:
        with h.SiteServer(site, compress=False) as server:
            driver.get(server.origin + "/index.html")
            h.wait_ready(driver, 60)
            driver.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]())")
            # Each answer as its path and status: a 304 sends no file.
            sent = [answer.split(" ") for answer in server.answers]
            paths = [path.split("?")[0].lstrip("/") or "index.html" for path, status in sent if status == "200"]
            return sum(os.path.getsize(os.path.join(site, path)) for path in paths), len(sent)
    finally:
        h.quit(driver)


def first_frames(site, loads, blocked):
    driver = h.chromium()
    try:
        with h.SiteServer(site, compress=False) as server:
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 4})
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.emulateNetworkConditions", NETWORK)
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
            driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["*/mazes/*"] if blocked else []})
            times = []
            for _ in range(loads):
                driver.get(server.origin + "/index.html")
                h.wait_ready(driver, 120)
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
    weight(site, PAGE + previews(site))
    extra = [name for name in kept(site) if name not in previews(site)]
    if extra:
        print("kept by the service worker besides, fetched after the first frame:")
        weight(site, extra)
    total, requests = first_visit_bytes(site)
    print("a first visit transfers %d bytes of files, nothing compressed (%d requests, the worker's included)"
          % (total, requests))
    medians = {}
    for blocked in (False, True):
        times = first_frames(site, loads, blocked)
        medians[blocked] = statistics.median(times)
        print("first frame, phone, CPU 4x slower, 1.6 Mbit/s and 150 ms%s: median %.0f ms, range %.0f-%.0f ms"
              " over %d loads" % (", mazes/ blocked" if blocked else "", medians[blocked], min(times), max(times),
                                  loads))
    print("ratio to the page with mazes/ blocked: %.2f" % (medians[False] / medians[True]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
