#!/usr/bin/env python3
"""Time from process start to the first frame on screen, under Xvfb.

    measure.py [--runs N] PROGRAM [PROGRAM ...]

For each program: starts it, then watches one pixel of the screen where the
window's client area will be (both programs put their window at 154, 131)
until it changes from the black of the empty screen: that is the first frame
the program drew, whole process included (loading, start-up, first paint).
Runs alternate between the programs; the first round is a warm-up and not
counted. Prints the median and the spread of each.
"""
import argparse
import ctypes
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PROBE = (154 + 5, 131 + 140)  # near the bottom-left of the client area
ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)
Z_PIXMAP = 2

xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XGetImage.restype = ctypes.c_void_p
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XGetPixel.restype = ctypes.c_ulong
xlib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
xlib.XDestroyImage.argtypes = [ctypes.c_void_p]


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-br",
                             "-nolisten", "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = os.read(read_end, 16).decode().strip()
    os.close(read_end)
    return xvfb, ":" + number


def pixel(display, root):
    image = xlib.XGetImage(display, root, PROBE[0], PROBE[1], 1, 1, ALL_PLANES, Z_PIXMAP)
    value = xlib.XGetPixel(image, 0, 0) & 0xFFFFFF
    xlib.XDestroyImage(image)
    return value


def run_once(program, env, display, root):
    while pixel(display, root) != 0:  # the previous window still on screen
        time.sleep(0.01)
    start = time.perf_counter()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while pixel(display, root) == 0:
            if process.poll() is not None:
                sys.exit(f"{program} ended before it showed a frame")
            if time.perf_counter() - start > 20:
                sys.exit(f"{program} showed nothing within 20 s")
        return (time.perf_counter() - start) * 1000.0
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    programs = [os.path.abspath(p) for p in args.programs]

    with tempfile.TemporaryDirectory() as work:
        xvfb, name = start_xvfb()
        try:
            display = None
            for _ in range(200):
                display = xlib.XOpenDisplay(name.encode())
                if display:
                    break
                time.sleep(0.02)
            if not display:
                sys.exit("cannot open the Xvfb display")
            root = xlib.XDefaultRootWindow(display)
            home = os.path.join(work, "home")
            os.mkdir(home, 0o700)
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": name, "HOME": home,
                   "XDG_RUNTIME_DIR": home, "LC_ALL": "C.UTF-8", "QT_QPA_PLATFORM": "xcb"}
            times = {p: [] for p in programs}
            for round_ in range(args.runs + 1):
                for program in programs:
                    ms = run_once(program, env, display, root)
                    if round_ > 0:
                        times[program].append(ms)
        finally:
            xvfb.terminate()
            xvfb.wait()

    for program in programs:
        t = sorted(times[program])
        print(f"{os.path.basename(program)}: median {statistics.median(t):.1f} ms "
              f"(min {t[0]:.1f}, max {t[-1]:.1f}, {len(t)} runs)")
    if len(programs) == 2:
        a, b = (statistics.median(times[p]) for p in programs)
        print(f"ratio {os.path.basename(programs[0])} / {os.path.basename(programs[1])}: {a / b:.2f}")


if __name__ == "__main__":
    main()
