#!/usr/bin/env python3
"""The browser version's figures, on a build of web/:

    /usr/bin/python3 web/bench/measure.py build-web [LOADS]

- the size of the page's files, plain and gzipped (gzip -9);
- from the start of loading the page to its first frame with the game ready
  (module compiled, window drawn), in headless Chromium served from
  127.0.0.1 with the cache off, median and range over LOADS loads (default 25);
- the decode time of a 4096 x 4096 24-bit maze in the page's own module
  (the Open command on bytes already in memory), median of 15 (after the
  first, the module reuses the memory the last picture freed), and the same
  under Node (build-web/bin/bench_decode_web.js), to set beside the native
  reader's bench/decode figure.
"""
import gzip
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import webharness as h  # noqa: E402

PAGE = ["index.html", "trulimek.css", "trulimek.js", "trulimek.wasm"]

# Builds the maze in the page and runs the Open command on it through the
# module, as the page does once the chosen file has been read into it.
DECODE = """
const side = 4096, stride = side * 3, size = 54 + stride * side;
const file = new Uint8Array(size), v = new DataView(file.buffer);
file[0] = 66; file[1] = 77; v.setUint32(2, size, true); v.setUint32(10, 54, true); v.setUint32(14, 40, true);
v.setInt32(18, side, true); v.setInt32(22, side, true); v.setUint16(26, 1, true); v.setUint16(28, 24, true);
const colours = [[0, 0, 0], [255, 255, 255], [0, 255, 0], [0, 0, 255]];
for (let y = 0; y < side; ++y)
    for (let x = 0; x < side; ++x) {
        const c = colours[Math.imul((x >> 4) * 7919 + (y >> 4) * 104729, 2654435761) >>> 30];
        file.set(c, 54 + y * stride + x * 3);
    }
const times = [];
for (let i = 0; i < 15; ++i) {
    const start = performance.now();
    if (!Module.prepareFile("big.bmp", size)) return "no memory for the file";
    for (let piece; (piece = Module.nextPiece()) !== null;)
        HEAPU8.set(file.subarray(piece.offset, piece.offset + piece.length), piece.room);
    Module.fileRead(true);
    Module.click("Button1");
    times.push(performance.now() - start);
    if (Module.picture().width !== side) return "failed: " + Module.status().caption;
}
const first = times[0];
times.sort((a, b) => a - b);
return [first, times];
"""


def sizes(site):
    print("page files (bytes, gzip -9):")
    total = total_gz = 0
    for name in PAGE:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        gz = len(gzip.compress(data, 9))
        total += len(data)
        total_gz += gz
        print("  %-14s %8d %8d" % (name, len(data), gz))
    print("  %-14s %8d %8d" % ("together", total, total_gz))


def first_frames(site, loads):
    with h.SiteServer(site) as server:
        driver = h.chromium()
        try:
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            frames, paints = [], []
            for _ in range(loads):
                driver.get(server.origin + "/index.html")
                h.wait_ready(driver)
                frames.append(driver.execute_script(
                    "return performance.getEntriesByName('trulimek-first-frame')[0].startTime"))
                paints.append(driver.execute_script(
                    "const p = performance.getEntriesByName('first-contentful-paint')[0]; return p ? p.startTime : -1"))
            print("first frame with the game ready, %d loads: median %.1f ms (%.1f to %.1f); first paint median %.1f ms"
                  % (loads, statistics.median(frames), min(frames), max(frames), statistics.median(paints)))
            times = driver.execute_script(DECODE)
            if isinstance(times, str):
                print("decode in Chromium:", times)
            else:
                first, times = times
                print("decode 4096x4096 24-bit in Chromium: median %.1f ms, fastest %.1f ms over %d runs;"
                      " the first, which grows the module's memory, %.1f ms"
                      % (statistics.median(times), times[0], len(times), first))
        finally:
            h.quit(driver)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    loads = int(sys.argv[2]) if len(sys.argv) > 2 else 25
    site = os.path.join(build, "site")
    sizes(site)
    first_frames(site, loads)
    node = subprocess.run(["node", os.path.join(build, "bin", "bench_decode_web.js"), "15"],
                          capture_output=True, text=True, check=True)
    print("under Node:", node.stdout.strip())


if __name__ == "__main__":
    main()
