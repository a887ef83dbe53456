#!/usr/bin/env python3
"""How fast the page reads a chosen file into its module, on a build of web/:

    /usr/bin/python3 web/bench/read_file.py build-web/site [ROUNDS]

A 4096 x 4096 24-bit maze (48 MiB) on disk is given to a file chooser in
headless Chromium. Each way of reading it (each piece the module's reader
asks for copied into the room the module set aside for it) is timed ROUNDS
times in turn (default 9), the reader's own passes left out, then the
page's whole Open through its own chooser (reading, decoding, drawing): median
and range of each, in milliseconds. Set beside bench/decode's native load.
"""
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import webharness as h  # noqa: E402

SIDE = 4096

# Each way copies `file` into the module's memory at `at`; all run after the
# module's room for the file is made, as the page does.
WAYS = """
async function benchInFlight(file, at, count, piece) {
    let next = 0;
    const worker = async () => {
        for (let i; (i = next) < file.size;) {
            next += piece;
            HEAPU8.set(new Uint8Array(await file.slice(i, Math.min(file.size, i + piece)).arrayBuffer()), at + i);
        }
    };
    await Promise.all(Array.from({ length: count }, worker));
}
window.benchWays = {
    "slices of 16 MiB": async (file, at) => {
        for (let i = 0; i < file.size; i += 16 << 20)
            HEAPU8.set(new Uint8Array(await file.slice(i, Math.min(file.size, i + (16 << 20))).arrayBuffer()), at + i);
    },
    "one arrayBuffer()": async (file, at) => {
        HEAPU8.set(new Uint8Array(await file.arrayBuffer()), at);
    },
    "stream(), default reader": async (file, at) => {
        const reader = file.stream().getReader();
        for (let i = 0;;) {
            const { done, value } = await reader.read();
            if (done) break;
            HEAPU8.set(value, at + i);
            i += value.length;
        }
    },
    "stream(), BYOB reader, 1 MiB": async (file, at) => {
        const reader = file.stream().getReader({ mode: "byob" });
        let bounce = new Uint8Array(1 << 20);
        for (let i = 0;;) {
            const { done, value } = await reader.read(bounce);
            if (done) break;
            HEAPU8.set(value, at + i);
            i += value.length;
            bounce = new Uint8Array(value.buffer);
        }
    },
    "4 slices of 4 MiB in flight": (file, at) => benchInFlight(file, at, 4, 4 << 20),
    "8 slices of 4 MiB in flight": (file, at) => benchInFlight(file, at, 8, 4 << 20),
    "16 slices of 2 MiB in flight": (file, at) => benchInFlight(file, at, 16, 2 << 20),
    "4 slices of 1 MiB in flight": (file, at) => benchInFlight(file, at, 4, 1 << 20),
    "stream(), reading only": async (file, at) => {
        const reader = file.stream().getReader();
        while (!(await reader.read()).done);
        HEAPU8[at] = 66; HEAPU8[at + file.size - 1] = 0;
    },
    "page's own reader": async (file, at) => {
        if (!await trulimekReadInto(file, 0, file.size, at)) throw new Error("not read");
    },
};
"""

TIME = """
const [name, done] = [arguments[0], arguments[arguments.length - 1]];
(async () => {
    const file = document.getElementById("benchFile").files[0];
    Module.prepareFile("big.bmp", file.size);
    let sum = 0, took = 0;
    // Each piece the module's reader asks for, read by this way.
    for (let piece; (piece = Module.nextPiece()) !== null;) {
        const start = performance.now();
        await window.benchWays[name](file.slice(piece.offset, piece.offset + piece.length), piece.room);
        took += performance.now() - start;
        sum += HEAPU8[piece.room] + HEAPU8[piece.room + piece.length - 1];
    }
    Module.fileRead(true);
    Module.click("Button1");
    done([took, sum]);
})().catch((e) => done(String(e)));
"""

# The page's whole Open: from its chooser's change to the Open's end, left
# in window.benchOpenTook.
OPEN = """
const chooser = document.getElementById("OpenDialog1");
const before = Number(document.documentElement.dataset.opens || 0);
let start = 0;
window.benchOpenTook = null;
chooser.addEventListener("change", () => { start = performance.now(); }, { capture: true, once: true });
new MutationObserver((_, observer) => {
    if (Number(document.documentElement.dataset.opens || 0) > before) {
        observer.disconnect();
        window.benchOpenTook = performance.now() - start;
    }
}).observe(document.documentElement, { attributes: true });
"""


def whole_open(driver, maze):
    from selenium.webdriver.support.ui import WebDriverWait
    driver.execute_script(OPEN)
    driver.find_element("id", "OpenDialog1").send_keys(maze)
    return WebDriverWait(driver, 60).until(lambda d: d.execute_script("return window.benchOpenTook"))


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 64
    site = argv[1]
    rounds = int(argv[2]) if len(argv) == 3 else 9
    folder = tempfile.mkdtemp(prefix="trulimek-read-")
    maze = os.path.join(folder, "big.bmp")
    with open(maze, "wb") as f:
        f.write(h.bmp24(SIDE, SIDE, lambda x, y: (0, 0, 0) if (x >> 4) % 2 == (y >> 4) % 2 else (255, 255, 255)))
    driver = h.chromium()
    try:
        with h.SiteServer(site) as server:
            driver.get(server.origin + "/index.html")
            h.wait_ready(driver)
            driver.execute_script(WAYS + """
                const input = document.createElement("input");
                input.type = "file"; input.id = "benchFile"; input.style.display = "none";
                document.body.append(input);""")
            driver.find_element("id", "benchFile").send_keys(maze)
            driver.set_script_timeout(60)
            names = driver.execute_script("return Object.keys(window.benchWays)")
            times = {name: [] for name in names}
            sums = set()
            for _ in range(rounds):
                for name in names:
                    result = driver.execute_async_script(TIME, name)
                    if isinstance(result, str):
                        times[name] = result
                        continue
                    if isinstance(times[name], list):
                        times[name].append(result[0])
                    if "only" not in name:
                        sums.add(result[1])
            opens = [whole_open(driver, maze) for _ in range(rounds)]
    finally:
        h.quit(driver)
        os.remove(maze)
        os.rmdir(folder)
    print("reading a %d x %d 24-bit maze (%d bytes) into the module, ms over %d rounds:"
          % (SIDE, SIDE, 54 + SIDE * SIDE * 3, rounds))
    for name in names:
        t = times[name]
        if isinstance(t, str):
            print("  %-30s fails: %s" % (name, t))
        else:
            print("  %-30s median %6.1f  range %6.1f-%6.1f" % (name, statistics.median(t), min(t), max(t)))
    print("  %-30s median %6.1f  range %6.1f-%6.1f" % ("the page's whole Open", statistics.median(opens),
                                                      min(opens), max(opens)))
    if len(sums) != 1:
        print("  the ways read different bytes: %s" % sorted(sums))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
