#!/usr/bin/env python3
"""Measures the figures bench/README.md gives, side by side in one run, and
prints them as the tables that page holds (markdown):

    bench/run.sh [--quick] [--core N] [--build DIR] [--web DIR] [--windows DIR]

Each figure is a ratio against a yardstick measured in the same run: the
decoders against their floors, the page's decoder against the native one,
the generator against the game's decoder, the checker's pictures against the
clean maze, the sweep's events against the shortest, each program's start
against a minimal one. A part whose build folder or program is missing is
named as skipped. The benchmarks run pinned to one core (--core, default the
last); run it on a quiet one.

--quick measures the ratios alone, once each and briefly (under two minutes
with the default build): no start-up, no browser, no 16384-pixel mazes.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

# The browser's scripts need the system's Python, which has Selenium.
WEB_PYTHON = "/usr/bin/python3"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(command, core=None, timeout=1800):
    if core is not None:
        command = ["taskset", "-c", str(core)] + command
    done = subprocess.run(command, capture_output=True, text=True, timeout=timeout, cwd=ROOT)
    if done.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(command), done.stderr.strip()[-400:]))
    return done.stdout


def benchmark(program, core, pattern, repetitions, extra=()):
    """Google Benchmark's runs of `program` matching `pattern`: name -> list of runs."""
    out = run([program, "--benchmark_filter=" + pattern, "--benchmark_format=json",
               "--benchmark_repetitions=%d" % repetitions, "--benchmark_report_aggregates_only=false",
               *extra], core)
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"], []).append(b)
    return runs


def spread(values, digits=2):
    low, high = min(values), max(values)
    text = "%.*f" % (digits, low)
    return text if "%.*f" % (digits, high) == text else text + "-" + "%.*f" % (digits, high)


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join("-" * (len(h) + 2) for h in header) + "|"]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def short(name, prefix, suffix):
    name = name[len(prefix):] if name.startswith(prefix) else name
    return name.split(suffix)[0]


def decoders(a):
    program = os.path.join(a.build, "bin", "bench_decode")
    runs = benchmark(program, a.core, "vs_floor", 1 if a.quick else 3,
                     ["--benchmark_min_time=0.3"] if a.quick else [])
    rows = []
    for name, rs in runs.items():
        rows.append(["`" + short(name, "decode/", "/vs_floor") + "`", spread([r["floor_ratio"] for r in rs]),
                     spread([r["write_ratio"] for r in rs]), spread([r["floor_ms"] for r in rs], 1 if rs[0]["floor_ms"] >= 1 else 3)])
    # The goal is 1.3x at 4096 x 4096; a picture that fits in the cache has a floor too low for that.
    worst = max(max(r["floor_ratio"] for r in rs) for name, rs in runs.items() if not re.search(r"_\d+x\d+/", name))
    return ("Each format against its own floor (`floor_ratio`), and against a plain write of the "
            "picture (`write_ratio`); 4096 x 4096 unless named; %d run(s); the slowest 4096 x 4096 one at %.2fx its floor.\n\n"
            % (len(next(iter(runs.values()))), worst)
            + table(["format", "floor_ratio", "write_ratio", "floor ms"], rows))


def median_ms(runs, name):
    return statistics.median(r["real_time"] for r in runs[name])


def page_decode(a):
    native = benchmark(os.path.join(a.build, "bin", "bench_decode"), a.core, "^decode/rgb24/ours$", 3 if a.quick else 5)
    native_ms = median_ms(native, "decode/rgb24/ours")
    rows = [["native (`bench_decode`, `decode/rgb24/ours`)", "%.1f" % native_ms, "1.00"]]
    node_js = os.path.join(a.web, "bin", "bench_decode_web.js")
    if not os.path.exists(node_js) or not shutil.which("node"):
        return "skipped: no %s or no node" % node_js
    out = run(["node", node_js, "7" if a.quick else "15"], a.core)
    node_ms = float(re.search(r"median ([\d.]+) ms", out).group(1))
    rows.append(["WebAssembly under Node (`bench_decode_web.js`)", "%.1f" % node_ms, "%.2f" % (node_ms / native_ms)])
    if not a.quick:
        out = run([WEB_PYTHON, "web/bench/measure.py", a.web, "5"])
        m = re.search(r"Chromium: median ([\d.]+) ms", out)
        if m:
            rows.append(["the page in headless Chromium (`web/bench/measure.py`)", m.group(1),
                         "%.2f" % (float(m.group(1)) / native_ms)])
        m = re.search(r"game ready, (\d+) loads: median ([\d.]+) ms \(([\d.]+) to ([\d.]+)\)", out)
        if m:
            rows.append(["first frame from 127.0.0.1, cache off, %s loads" % m.group(1), m.group(2), ""])
    return ("A 4096 x 4096 24-bit maze decoded from memory, median ms, and against the native reader:\n\n"
            + table(["reader", "ms", "ratio"], rows))


def generator(a):
    pattern = "/(1024|4096)/" if a.quick else "."
    runs = benchmark(os.path.join(a.build, "bin", "bench_generate"), a.core, pattern, 1)
    # The counter is an inverted rate: seconds a pixel.
    perpixel = {name: 1e9 * statistics.median(r["ns_per_pixel"] for r in rs) for name, rs in runs.items()}
    rows = []
    for name, ns in perpixel.items():
        if not name.startswith("Generate/"):
            continue
        size = name[len("Generate/"):]
        decode = perpixel.get("Decode8/" + size)
        rle = perpixel.get("DecodeRle8/" + size)
        rows.append([size.replace("/", ", "), "%.2f" % ns, "%.2f" % decode, "%.2f" % rle, "%.1f" % (ns / decode)])
    return ("Generating an N x N maze (side, corridor, wall) beside decoding it from its 8-bit and RLE8 file, "
            "ns a pixel:\n\n" + table(["maze", "generate", "decode 8-bit", "decode RLE8", "generate / decode"], rows))


def checker(a):
    runs = benchmark(os.path.join(a.build, "bin", "bench_check"), a.core, ".", 1 if a.quick else 3)
    rows = []
    for name, rs in runs.items():
        ratios = [r["vs_clean"] for r in rs if "vs_clean" in r]
        rows.append(["`" + short(name, "BM_", "/") + "`", spread([r["ns_per_pixel"] for r in rs]),
                     spread(ratios) if ratios else "1"])
    return "The whole analysis of four 4096 x 4096 pictures:\n\n" + table(["picture", "ns a pixel", "vs_clean"], rows)


def sweep(a):
    runs = benchmark(os.path.join(a.build, "bin", "bench_sweep"), a.core, ".", 1)
    times = {short(n, "pointerEvent/", "\0"): median_ms(runs, n) for n, rs in runs.items()}
    base = times.get("short_move") or min(times.values())
    unit = next(iter(runs.values()))[0]["time_unit"]
    rows = [["`" + n + "`", "%.1f" % t, "%.1f" % (t / base)] for n, t in times.items()]
    return "One pointer event by its sweep:\n\n" + table(["event", unit, "vs short_move"], rows)


def startup(a):
    game = os.path.join(a.build, "bin", "trulimek")
    minimal = os.path.join(a.build, "bin", "startup_minimal_qt")
    if not os.path.exists(minimal) or not shutil.which("Xvfb"):
        return "skipped: no %s or no Xvfb" % minimal
    out = run([sys.executable, "bench/startup/measure.py", "--runs", "25", game, minimal])
    rows = [[m.group(1), m.group(2), m.group(3) + "-" + m.group(4)]
            for m in re.finditer(r"^(\S+): median ([\d.]+) ms \(min ([\d.]+), max ([\d.]+)", out, re.M)]
    ratio = re.search(r"ratio .*: ([\d.]+)", out).group(1)
    windows = ""
    if os.path.exists(os.path.join(a.windows, "bin", "startup_minimal_win32.exe")) and shutil.which("wine"):
        out = run(["bash", "bench/win32/measure-startup.sh", a.windows, "25"])
        rows += [[m.group(1) + " (Wine, X windows)", m.group(2), m.group(3) + "-" + m.group(4)]
                 for m in re.finditer(r"^(\S+): median ([\d.]+) ms \(min ([\d.]+), max ([\d.]+)", out, re.M)]
        windows = "; under Wine %s" % re.search(r"ratio .*: ([\d.]+)", out).group(1)
    return ("Process start to first frame under Xvfb, 25 runs each, ms; the game against the minimal "
            "program %s%s:\n\n" % (ratio, windows) + table(["program", "median", "range"], rows))


def verbatim(command, needs):
    """A measuring script's own summary, printed as it gave it."""
    def part(a):
        missing = [n.format(a=a) for n in needs if not (os.path.exists(n.format(a=a)) or shutil.which(n))]
        if missing:
            return "skipped: no " + ", ".join(missing)
        line = [w.format(a=a) for w in command]
        return "`%s`:\n\n```\n%s\n```" % (" ".join(line), run(line).strip())
    return part


PARTS = [("The readers against their floors", decoders, True),
         ("The page's decoder against the native one", page_decode, True),
         ("The generator", generator, True),
         ("The checker", checker, True),
         ("The sweep", sweep, True),
         ("Start-up", startup, False),
         ("The page's first visit", verbatim([WEB_PYTHON, "web/bench/first_frame.py", "{a.web}/site", "10"],
                                             ["{a.web}/site/index.html"]), False),
         ("Reading a chosen file into the page", verbatim([WEB_PYTHON, "web/bench/read_file.py",
                                                           "{a.web}/site", "7"], ["{a.web}/site/index.html"]), False),
         ("The generator's peak memory", verbatim(["bash", "bench/generate/measure-memory.sh", "{a.build}"],
                                                  ["{a.build}/bin/trulimek-generate"]), False),
         ("The checker on a large maze", verbatim(["bash", "tests/check/measure-large.sh", "{a.build}"],
                                                  ["{a.build}/bin/trulimek-check"]), False),
         ("The game's memory with a 16384 x 16384 maze", verbatim(["bash", "tests/ui/huge-maze-memory.sh",
                                                                   "{a.build}/bin/trulimek"],
                                                                  ["{a.build}/bin/trulimek", "Xvfb"]), False),
         ("The 8-bit loop wherever it is placed", verbatim(["bash", "bench/decode/placement.sh"], []), False)]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--core", type=int, default=os.cpu_count() - 1)
    parser.add_argument("--build", default="build")
    parser.add_argument("--web", default="build-web")
    parser.add_argument("--windows", default="build-windows")
    a = parser.parse_args()
    failed = False
    for title, part, quick in PARTS:
        print("### %s\n" % title)
        if a.quick and not quick:
            print("skipped in --quick\n")
            continue
        start = time.monotonic()
        try:
            print(part(a) + "\n", flush=True)
            print("%s: %.0f s" % (title, time.monotonic() - start), file=sys.stderr)
        except (RuntimeError, OSError, KeyError, ValueError, AttributeError, subprocess.TimeoutExpired) as e:
            print("failed: %s\n" % e, flush=True)
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
