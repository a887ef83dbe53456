#!/usr/bin/env python3
"""The page and the checker's page in headless Chromium, served from
127.0.0.1: a maze chosen through the file input, played with WebDriver
pointer actions, the status read back, the message boxes opened and closed.
The core of them (CORE) also in WebKitGTK and in Firefox.

    test_page.py --build BUILD-WEB [--engines chromium,webkit,firefox] [unittest options]
"""
import argparse
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webharness as h  # noqa: E402

from selenium.webdriver.common.actions.action_builder import ActionBuilder  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.actions.mouse_button import MouseButton  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402
from selenium.common.exceptions import InvalidArgumentException, TimeoutException  # noqa: E402

BUILD = None
CASES = None  # the window suites' shared cases (tests/support/WindowCases.h)
SAMPLES = ["01-first-steps.bmp", "02-green-and-red.bmp", "03-spiral.bmp", "04-diagonal.bmp",
           "05-coloured-walls.bmp", "06-labyrinth.bmp"]

WHITE, AQUA, YELLOW = "rgb(255, 255, 255)", "rgb(0, 255, 255)", "rgb(255, 255, 0)"


def message(name, *values):
    """One of the game's texts as window_cases_json writes it (game/Errors.h),
    with the file's extension or name in place of its "%s"."""
    text = CASES["messages"][name]
    return text % values if values else text


def crashed():
    """The status after a crash."""
    return (message("crashCaption"), AQUA)


def example_maze():
    """The 40 x 20 example maze of every window suite (tests/support/ExampleMaze.h)."""
    maze = CASES["exampleMaze"]
    return h.bmp24(maze["width"], maze["height"], lambda x, y: tuple(maze["pixels"][y][x]))


def bmp_1bit(side):
    """A square of white in one bit per pixel: a small file, a large picture."""
    stride = (side + 31) // 32 * 4
    data = b"\xff" * (stride * side)
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 1, 0, len(data), 2835, 2835, 2, 0)
    return struct.pack("<2sIHHI", b"BM", 62 + len(data), 0, 0, 62) + info + struct.pack("<II", 0, 0xFFFFFF) + data


def bmp_header_only(width, height, bits=24):
    """A BMP whose header promises a picture its file does not hold."""
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, 0, 2835, 2835, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 54, 0, 0, 54) + info


class Browser(h.SiteTest):
    """The helpers that drive the page, in the engine `engine`."""
    client_width = 241  # the window's, the example maze opened: for at()

    @classmethod
    def start_browser(cls):
        why = h.missing(cls.engine)
        if why:
            raise unittest.SkipTest("%s cannot run here: %s" % (cls.engine, why))
        if cls.engine == "chromium":
            super().start_browser()
            return
        # An engine beside Chromium that is installed but will not start
        # here is skipped with the error, which ctest shows as skipped; it
        # is not tried again for the next class.
        if cls.engine not in UNSTARTABLE:
            try:
                super().start_browser()
                return
            except Exception as e:
                UNSTARTABLE[cls.engine] = "%s cannot start here: %s: %s" % (cls.engine, type(e).__name__, e)
        raise unittest.SkipTest(UNSTARTABLE[cls.engine])

    def load(self, page="index.html"):
        self.driver.get(self.server.origin + "/" + page)
        h.wait_ready(self.driver)

    # How many Opens the page has run to their end.
    def opens(self):
        return int(self.js("return document.documentElement.dataset.opens || 0"))

    def choose(self, name):
        opens = self.opens()
        self.driver.find_element("id", "OpenDialog1").send_keys(os.path.join(self.files, name))
        WebDriverWait(self.driver, 20).until(lambda d: self.opens() > opens)

    def status(self):
        return tuple(self.js("const l = document.getElementById('Label3');"
                             "return [l.textContent, getComputedStyle(l).backgroundColor]"))

    def timer_on(self):
        return bool(self.js("return Module.status().timer"))

    def canvas_origin(self):
        r = self.js("const r = document.getElementById('Image1').getBoundingClientRect(); return [r.left, r.top]")
        self.assertEqual(r, [round(v) for v in r], "the maze sits on whole CSS pixels")
        return int(r[0]), int(r[1])

    def pointer(self, *steps, button=None):
        """Moves to each picture position in turn, one pointer event each;
        with a button, pressed at the first position and released at the end."""
        left, top = self.canvas_origin()
        actions = ActionBuilder(self.driver, duration=0)
        mouse = actions.pointer_action
        for i, (x, y) in enumerate(steps):
            mouse.move_to_location(left + x, top + y)
            if i == 0 and button is not None:
                mouse.pointer_down(button)
        if button is not None:
            mouse.pointer_up(button)
        actions.perform()

    def box(self):
        """The message box as (caption, text, stop sign shown), or None."""
        if not self.js("return document.getElementById('MessageBox').open"):
            return None
        return tuple(self.js(
            "const b = document.getElementById('MessageBox');"
            "return [b.querySelector('.caption').textContent, b.querySelector('.text').textContent,"
            "        getComputedStyle(b.querySelector('.stop')).display !== 'none']"))

    def press_ok(self):
        self.driver.find_element("css selector", "#MessageBox button").click()
        WebDriverWait(self.driver, 5).until(lambda d: self.box() is None)

    def form_size(self):
        return tuple(self.js("const f = document.getElementById('Form1').getBoundingClientRect();"
                             "const c = document.getElementById('Image1');"
                             "return [f.width, f.height, c.clientWidth, c.clientHeight]"))

    def canvas_pixel(self, x, y):
        """The backing store's colour under picture pixel (x, y), sampled at
        the far corner of that pixel's block, where smoothing would show."""
        return tuple(self.js(
            "const c = document.getElementById('Image1'); const s = c.width / c.clientWidth;"
            "return Array.from(c.getContext('2d').getImageData(Math.floor((arguments[0] + 1) * s) - 1,"
            "                   Math.floor((arguments[1] + 1) * s) - 1, 1, 1).data.slice(0, 3))", x, y))

    def wait_for_tick(self):
        WebDriverWait(self.driver, 10).until(lambda d: self.status()[0] != "0.0")

    def emulate(self, width, height, dpr):
        """A phone's or a tablet's screen, as Chromium emulates it."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": dpr, "mobile": True})

    def at(self, x, y):
        """The CSS position of the middle of picture pixel (x, y)."""
        r = self.js("const r = document.getElementById('Image1').getBoundingClientRect(); return [r.left, r.top]")
        s = self.window_scale()
        return r[0] + (x + 0.5) * s, r[1] + (y + 0.5) * s

    def window_scale(self):
        return self.js("return document.getElementById('Image1').getBoundingClientRect().width") / self.client_width

    def touch(self, kind, *fingers):
        """One touch event; each finger is (id, x, y) in picture pixels, and
        all fingers still down are given, as a touch screen does."""
        points = []
        for finger, x, y in fingers:
            cx, cy = self.at(x, y)
            points.append({"x": cx, "y": cy, "id": finger})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})
        # Touch moves reach the page with its next frame.
        self.driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")

    def swipe(self, *steps, finger=1):
        """A finger put down at the first picture position, moved through
        the others, one touch move each, and lifted."""
        self.touch("touchStart", (finger, *steps[0]))
        for x, y in steps[1:]:
            self.touch("touchMove", (finger, x, y))
        self.touch("touchEnd")


class Page(Browser):
    @classmethod
    def mazes(cls):
        maze = example_maze()
        return {
            "maze.bmp": maze,
            "maze.jpg": maze,
            "MAZE.JPG": maze,
            "noextension": maze,
            "MAZE.BMP": maze,
            "broken.bmp": b"XY" + maze[2:],
            "short.bmp": maze[:30],
            "huge.bmp": bmp_header_only(20000, 20000),
            "empty.bmp": b"",
            "large.bmp": bmp_1bit(4096),
            "wide.bmp": h.bmp24(320, 200, (255, 255, 255)),
            "big.bmp": h.bmp24(1000, 700, (255, 255, 255)),
            "narrow.bmp": h.bmp24(241, 10, (255, 255, 255)),
            "icon.ico": bytes(CASES["tinyIcon"]),
            "folder.bmp": None,
        }

    # ---- the window

    def test_window_at_start(self):
        self.load()
        # The title keeps its trailing blank, which browsers trim when they show it.
        self.assertEqual(self.js("return document.querySelector('title').textContent"), "Trulimek! ")
        self.assertEqual(self.driver.title, "Trulimek!")
        self.assertEqual(self.status(), ("0.0", WHITE))
        self.assertFalse(self.timer_on())
        places = self.js(
            "const f = document.getElementById('Form1').getBoundingClientRect();"
            "const at = (id) => { const r = document.getElementById(id).getBoundingClientRect();"
            "                     return [r.left - f.left, r.top - f.top, r.width, r.height]; };"
            "return Object.fromEntries(['Panel1', 'Label3', 'Button1', 'Button2', 'Button3', 'Image1']"
            "                          .map((id) => [id, at(id)]))")
        # The shared layout's places are in their parent's client area; the
        # page's are in the form's.
        rows = {row["name"]: row for row in CASES["layout"]}

        def in_form(name):
            left, top, width, height = rows[name]["bounds"]
            parent = rows[name]["parent"]
            if parent != "Form1":
                left, top = left + in_form(parent)[0], top + in_form(parent)[1]
            return [left, top, width, height]
        self.assertEqual(places, {name: in_form(name) for name in rows})
        for name, row in rows.items():
            if name in ("Label3", "Button1", "Button2", "Button3"):
                self.assertEqual(self.js("return document.getElementById(arguments[0]).textContent", name),
                                 row["text"])
        font = self.js("const s = getComputedStyle(document.getElementById('Label3')); return [s.fontSize, s.textAlign]")
        self.assertEqual(font, ["11px", "center"])
        # The first stop has the focus, drawn only once a key is used.
        self.assertEqual(self.js("return [document.activeElement.id, document.activeElement.matches(':focus-visible')]"),
                         ["Button1", False])
        # Tab goes round the buttons, and Shift+Tab back.
        self.js("document.getElementById('Button1').focus()")
        order = []
        for shift in (False, False, False, True):
            keys = ActionChains(self.driver)
            if shift:
                keys.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT)
            else:
                keys.send_keys(Keys.TAB)
            keys.perform()
            order.append(self.js("return document.activeElement.id"))
        self.assertEqual(order, ["Button2", "Button3", "Button1", "Button3"])
        # Before a maze is opened, moves do nothing.
        self.pointer((10, 10), (200, 100))
        self.assertEqual(self.status(), ("0.0", WHITE))
        self.assertFalse(self.timer_on())

    def test_open_fits_the_window_and_hides_the_key_pixels(self):
        self.load()
        self.choose("maze.bmp")
        self.assertIsNone(self.box())
        # 40 pixels wide is narrower than the buttons: the window keeps 241.
        self.assertEqual(self.form_size(), (241, 45, 241, 20))
        self.assertEqual([self.canvas_pixel(x, 0) for x in range(4)], [(0, 0, 0)] * 3 + [(255, 255, 255)])
        self.assertEqual(self.canvas_pixel(20, 5), (0, 0, 0))
        self.assertEqual(self.canvas_pixel(3, 9), (0, 255, 0))
        self.assertEqual(self.canvas_pixel(35, 10), (255, 0, 0))
        # The extension's case does not matter.
        self.choose("MAZE.BMP")
        self.assertIsNone(self.box())

    def test_window_fits_the_picture(self):
        # The page has no place on the screen: the rows where the desktop
        # window stays at its first place, their sizes, on the cases' screen
        # of 1280 x 1024, where each fits and the page draws it 1:1.
        self.driver.set_window_size(1280, 1024)
        try:
            for row in CASES["fits"]:
                if row["keptOnScreen"]:
                    continue
                with self.subTest(row["name"]):
                    self.load()
                    self.choose(row["file"])
                    self.assertIsNone(self.box())
                    self.assertEqual(self.form_size(), tuple(row["client"] + row["image"][2:]))
                    self.assertEqual(self.js("return document.getElementById('Image1').offsetTop"), row["image"][1])
        finally:
            self.driver.set_window_size(800, 600)

    def test_a_window_larger_than_the_screen_is_drawn_scaled_as_one(self):
        # 1000 x 725 in a browser window of 800 x 600: strip, buttons and
        # maze at one factor, a whole number of device pixels per picture
        # pixel where one fits, nothing to scroll.
        self.load()
        self.choose("big.bmp")
        room = self.js("const r = document.documentElement; return [r.clientWidth, r.clientHeight]")
        dpr = self.js("return devicePixelRatio")
        largest = min((room[0] - 16) / 1000, (room[1] - 16) / 725)
        devices = int(largest * dpr)
        scale = devices / dpr if devices >= 1 else largest
        width, height, image_width, image_height = self.form_size()
        self.assertAlmostEqual(width, 1000 * scale, delta=0.02)
        self.assertAlmostEqual(height, 725 * scale, delta=0.02)
        self.assertAlmostEqual(image_height, 700 * scale, delta=1)
        button = self.js("const r = document.getElementById('Button3').getBoundingClientRect(); return [r.left, r.height]")
        self.assertAlmostEqual(button[0] - 8, 184 * scale, delta=0.02)
        self.assertAlmostEqual(button[1], 21 * scale, delta=0.02)
        self.assertEqual(self.js("const r = document.documentElement; return [r.scrollWidth, r.scrollHeight]"), room)
        left, top = self.js("const r = document.getElementById('Image1').getBoundingClientRect(); return [r.left, r.top]")
        moves = ActionBuilder(self.driver, duration=0)
        moves.pointer_action.move_to_location(int(left + 500.5 * scale), int(top + 300.5 * scale))
        moves.perform()
        # Off the start: the run starts.
        self.assertTrue(self.timer_on())

    # ---- play

    def fake_interval(self):
        """The page's interval timer taken over: its ticks come only when the
        key "t" is pressed, through the page's own handler, so a tick can be
        part of one action sequence with the pointer (a button stays held
        across it). The key "s" keeps the status at that moment."""
        self.js("window.pageTicks = new Map(); let next = 1; window.ticksWithoutTimer = 0;"
                "window.setInterval = (f, ms) => { pageTicks.set(next, f); return next++; };"
                "window.clearInterval = (id) => { pageTicks.delete(id); };"
                "window.addEventListener('keydown', (e) => {"
                "  if (e.key === 's') window.kept = Module.status();"
                "  if (e.key !== 't') return;"
                "  if (pageTicks.size !== 1) ++ticksWithoutTimer;"
                "  for (const f of pageTicks.values()) f();"
                "}, true);")

    def observed(self, status=None):
        s = status if status is not None else self.js("return Module.status()")
        return {k: s[k] for k in ("caption", "color", "timer", "tenths", "lastX", "lastY")}

    def steps_to(self, chain, steps, button=MouseButton.LEFT):
        """Adds the shared steps to an action sequence: "mX,Y" a move, "pX,Y"
        press the button there, "rX,Y" release it there, "t" a tick, "s"
        keep the status."""
        left, top = self.canvas_origin()
        pointer, keys = chain.w3c_actions.pointer_action, chain.w3c_actions.key_action
        for step in steps.split():
            kind = step[0]
            if kind in "mpr":
                x, y = (int(v) for v in step[1:].split(","))
                pointer.move_to_location(left + x, top + y)
                keys.pause()
                if kind == "p":
                    pointer.pointer_down(button)
                    keys.pause()
                elif kind == "r":
                    pointer.pointer_up(button)
                    keys.pause()
            elif kind in "ts":
                chain.key_down(kind).key_up(kind)
            else:
                self.fail("unknown step " + step)

    def play(self, steps):
        """The shared steps, and "o": open the maze again."""
        for i, part in enumerate(steps.split("o")):
            if i > 0:
                self.choose("maze.bmp")
            if part.strip():
                chain = ActionChains(self.driver, duration=0)
                self.steps_to(chain, part)
                chain.perform()

    def test_whole_games(self):
        for game in CASES["games"]:
            with self.subTest(game["name"]):
                self.load()
                self.fake_interval()
                self.choose("maze.bmp")
                self.play(game["steps"])
                self.assertEqual(self.observed(), game["expected"])
                self.assertEqual(self.js("return ticksWithoutTimer"), 0, "a tick comes only while the timer runs")
                self.assertIsNone(self.box())

    def test_only_the_left_button_tracks_outside(self):
        # Outside Image1, only the left button held after a press on it
        # extends the tracking; its right and bottom edge are outside.
        buttons = {"left": MouseButton.LEFT, "right": MouseButton.RIGHT, "middle": MouseButton.MIDDLE}
        self.load()
        self.fake_interval()
        self.choose("maze.bmp")
        for rule in CASES["buttonRules"]:
            with self.subTest(rule["name"]):
                button = buttons.get(rule["button"])
                place = "m%d,%d" % (rule["x"], rule["y"])
                if button is None:
                    steps = "m3,9 m6,9 s " + place
                else:
                    steps = "m3,9 p3,9 m6,9 s %s r%d,%d" % (place, rule["x"], rule["y"])
                chain = ActionChains(self.driver, duration=0)
                self.steps_to(chain, steps, button)
                chain.perform()
                running = self.observed(self.js("return kept"))
                self.assertTrue(running["timer"])
                seen = self.observed()
                if rule["reported"]:
                    self.assertEqual((seen["lastX"], seen["lastY"]), (rule["x"], rule["y"]))
                else:
                    self.assertEqual(seen, running)

    def in_strip(self, x, y):
        """The CSS position of a point of the strip, given in picture
        coordinates of the shared layout, at the same place of the same
        component on the page, whose strip may be drawn larger."""
        rows = {row["name"]: row for row in CASES["layout"]}

        def in_form(name):
            left, top, width, height = rows[name]["bounds"]
            if rows[name]["parent"] != "Form1":
                parent = in_form(rows[name]["parent"])
                left, top = left + parent[0], top + parent[1]
            return left, top, width, height
        at = (x, y + in_form("Image1")[1])
        for name in ("Label3", "Button1", "Button2", "Button3", "Panel1"):
            left, top, width, height = in_form(name)
            if left <= at[0] < left + width and top <= at[1] < top + height:
                r = self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                            "return [r.left, r.top, r.width, r.height]", name)
                return (r[0] + (at[0] - left + 0.5) * r[2] / width, r[1] + (at[1] - top + 0.5) * r[3] / height)
        self.fail("(%d, %d) is not on the strip" % (x, y))

    def test_a_drag_onto_the_maze(self):
        # A press on the strip, its label or a button, then a drag onto the
        # maze: a left press or a finger on a button keeps the pointer there,
        # as the desktop's button takes it; elsewhere nothing takes it, and
        # the moves over the maze are reported.
        for drag in CASES["dragsOnto"]:
            finger = drag["pointer"] == "finger"
            with self.subTest(drag["name"]):
                self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                            {"enabled": finger, "maxTouchPoints": 5})
                self.load()
                self.fake_interval()
                self.choose("maze.bmp")
                if finger:
                    self.swipe((3, 9), (6, 9))
                else:
                    self.play("m3,9 m6,9")
                running = self.observed()
                self.assertTrue(running["timer"])
                x, y = drag["x"], drag["y"]
                press = self.in_strip(x, y)
                along = self.in_strip(x + 1, y)
                pressed = self.js("return document.elementFromPoint(...arguments).id", *press)
                self.assertIn(pressed, ("Panel1", "Label3", "Button2"))
                if finger:
                    for kind, (cx, cy) in (("touchStart", press), ("touchMove", along)):
                        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                                    {"type": kind, "touchPoints": [{"x": cx, "y": cy, "id": 1}]})
                        self.driver.execute_async_script(
                            "requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
                    for step in ((7, 9), (8, 10)):
                        self.touch("touchMove", (1, *step))
                    kept = self.observed()
                    self.touch("touchEnd")
                else:
                    button = MouseButton.RIGHT if drag["pointer"] == "right" else MouseButton.LEFT
                    chain = ActionChains(self.driver, duration=0)
                    pointer, keys = chain.w3c_actions.pointer_action, chain.w3c_actions.key_action
                    pointer.move_to_location(int(press[0]), int(press[1]))
                    keys.pause()
                    pointer.pointer_down(button)
                    keys.pause()
                    pointer.move_to_location(int(along[0]), int(along[1]))
                    keys.pause()
                    self.steps_to(chain, "m7,9 m8,10 s r8,10", button)
                    chain.perform()
                    kept = self.observed(self.js("return kept"))
                if drag["reported"]:
                    self.assertEqual((kept["lastX"], kept["lastY"]), (8, 10))
                else:
                    self.assertEqual(kept, running)
                self.assertIsNone(self.box(), "released off the button: no click")
                # Released, the moves over the maze come as ever.
                if finger:
                    self.swipe((9, 10))
                else:
                    self.pointer((9, 10))
                self.assertEqual(self.js("return [Module.status().lastX, Module.status().lastY]"), [9, 10])
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})

    def press_key(self, held, key):
        """A key pressed and released where the focus is, the modifiers
        `held` down around it."""
        chain = ActionChains(self.driver)
        for modifier in held:
            chain.key_down(modifier)
        chain.send_keys(key)
        for modifier in held:
            chain.key_up(modifier)
        chain.perform()

    def test_keys_and_the_focus(self):
        # On the window as it starts: the focus on the first stop, kept by a
        # click on the maze; Enter presses the focused button, as Space does.
        keys = {"tab": ((), Keys.TAB), "shift+tab": ((Keys.SHIFT,), Keys.TAB), "enter": ((), Keys.ENTER),
                "shift+enter": ((Keys.SHIFT,), Keys.ENTER), "ctrl+enter": ((Keys.CONTROL,), Keys.ENTER),
                "space": ((), Keys.SPACE)}
        for case in CASES["keyCases"]:
            with self.subTest(case["name"]):
                self.load()
                for step in case["steps"].split():
                    if step == "click":
                        self.pointer((10, 10), button=MouseButton.LEFT)
                        continue
                    self.press_key(*keys[step])
                if case["helpBoxes"]:
                    self.assertEqual(self.box()[0], message("helpCaption"))
                    self.press_ok()
                self.assertIsNone(self.box())
                self.assertEqual(self.js("return document.activeElement.id"), case["focused"])

    def test_tab_stays_in_a_box(self):
        # As in the desktop's boxes: the focus stays on the one button, and
        # comes back to the window's button once the box is closed.
        self.load()
        ActionChains(self.driver).send_keys(Keys.TAB).send_keys(Keys.ENTER).perform()
        self.assertEqual(self.box()[0], message("helpCaption"))
        in_box = "return document.activeElement === document.querySelector('#MessageBox button')"
        for held in ((), (Keys.SHIFT,), ()):
            self.press_key(held, Keys.TAB)
            self.assertTrue(self.js(in_box), held)
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        WebDriverWait(self.driver, 5).until(lambda d: self.box() is None)
        self.assertEqual(self.js("return document.activeElement.id"), "Button2")

    def test_real_timer_ticks_through_moves_before_the_first_tick(self):
        # Each move before the first tick enables the running timer again;
        # the ticks come all the same.
        c = CASES["realTimer"]
        self.load()
        self.choose("maze.bmp")
        self.pointer(tuple(c["start"]))
        began = time.monotonic()
        i = 0
        while True:
            elapsed = (time.monotonic() - began) * 1000
            tenths = self.js("return Module.status().tenths")
            if elapsed >= c["forAtLeast"] and (tenths >= c["tenths"] or elapsed >= c["atMost"]):
                break
            self.pointer((c["pathX"][i % 3], c["pathY"]))
            i += 1
            time.sleep(c["every"] / 1000)
        self.assertGreaterEqual(self.js("return Module.status().tenths"), c["tenths"])
        self.assertTrue(self.timer_on())
        self.assertEqual(self.status()[1], WHITE)


    def test_crash_then_finish(self):
        self.load()
        self.choose("maze.bmp")
        self.pointer((3, 9))
        self.assertEqual(self.status(), ("0.0", WHITE))
        self.pointer((6, 12))
        self.assertTrue(self.timer_on())
        self.wait_for_tick()
        self.pointer((15, 5))
        self.assertEqual(self.status()[1], WHITE)
        # The pointer jumps over the wall column in one event: the sweep finds it.
        self.pointer((25, 5))
        self.assertEqual(self.status(), crashed())
        self.assertFalse(self.timer_on())
        self.pointer((36, 9))
        self.assertEqual(self.status(), crashed())

        # Back on the start, then round below the wall to the finish.
        self.pointer((4, 10))
        self.assertEqual(self.status(), ("0.0", WHITE))
        self.pointer((7, 15))
        self.wait_for_tick()
        self.pointer((25, 15), (35, 10))
        caption, colour = self.status()
        self.assertEqual(colour, YELLOW)
        self.assertRegex(caption, r"^\d+\.\d$")
        self.assertNotEqual(caption, "0.0")
        self.assertFalse(self.timer_on())
        self.assertEqual(self.js("return Module.status().tenths"), 0)
        self.pointer((30, 10), (25, 12))
        self.assertEqual(self.status(), (caption, YELLOW))

    def test_moves_before_the_first_tick_do_not_restart_the_stopwatch(self):
        self.load()
        self.choose("maze.bmp")
        self.js("window.timerCalls = []; const set = window.setInterval, clear = window.clearInterval;"
                "window.setInterval = (f, ms) => { timerCalls.push('set ' + ms); return set(f, ms); };"
                "window.clearInterval = (id) => { timerCalls.push('clear'); return clear(id); };")
        self.pointer((3, 9), *[(6 + i % 3, 12) for i in range(30)])
        self.assertEqual(self.js("return timerCalls"), ["set 100"])
        self.wait_for_tick()

    def test_positions_are_whole_pixels_as_16_bit_values(self):
        # Straight to the module, as the page hands it a pointer event's
        # offset from the maze: far beyond any screen, and between pixels.
        self.load()
        self.choose("maze.bmp")
        move = "return Module.pointerMove(arguments[0], arguments[1], 1)"
        caption = "return Module.status().caption"
        self.js(move, 65536 + 3.9, 9.99)  # (3, 9): the start
        self.assertEqual(self.js(caption), "0.0")
        self.js(move, 6.5, 12.5)
        self.assertTrue(self.timer_on())
        self.js(move, -65536 + 25.2, 5.0)  # (25, 5): across the wall
        self.assertEqual(self.js(caption), message("crashCaption"))
        self.js(move, 1.99, 9)  # (1, 9), beside the start: not rounded onto it
        self.assertEqual(self.js(caption), message("crashCaption"))
        self.js(move, 2.0, 8.0)
        self.assertEqual(self.js(caption), "0.0")

    def test_positions_map_back_to_the_same_pixels_at_every_scale(self):
        # A window drawn at `scale` CSS pixels per pixel: a position anywhere
        # in a pixel's square, its edges included, is that pixel, as at 1.
        # Below the wall column, so the run goes on and LastX, LastY show
        # every move; two outside the picture, as a captured pointer sends.
        self.load()
        self.choose("maze.bmp")
        pixels = [(7, 14), (8, 15), (39, 19), (0, 13), (21, 16), (-3, 16), (45, 13), (-1, 18)]
        for scale in (1, 1 / 3, 1 / 2, 2, 3):
            with self.subTest(scale=scale):
                got = self.js(
                    "const [scale, pixels] = arguments; const seen = [];"
                    "const at = (x, y) => { Module.pointerMove(x * scale, y * scale, scale);"
                    "                       const s = Module.status(); return [s.lastX, s.lastY]; };"
                    "Module.pointerMove(3 * scale, 9 * scale, scale);"
                    "Module.pointerMove(7 * scale, 14 * scale, scale);"
                    "for (const [x, y] of pixels)"
                    "    for (const [dx, dy] of [[0, 0], [0.5, 0.5], [0.999, 0.999], [0, 0.999], [0.999, 0]])"
                    "        seen.push(at(x + dx, y + dy).concat([x, y]));"
                    "return seen", scale, pixels)
                self.assertEqual([g[:2] for g in got], [g[2:] for g in got])
                self.assertEqual(self.status()[1], WHITE)
                self.assertTrue(self.timer_on())

    def test_help_and_end_do_nothing_while_an_open_reads(self):
        # The file's read is held until the test lets it go, as a slow disk
        # or a large file would hold it; meanwhile nothing takes input but
        # the stopwatch goes on.
        self.load()
        self.choose("maze.bmp")
        self.pointer((3, 9), (6, 12))
        self.js("window.letReadGo = null; const read = Blob.prototype.arrayBuffer;"
                "Blob.prototype.arrayBuffer = function () {"
                "    Blob.prototype.arrayBuffer = read;"
                "    return new Promise((done) => { window.letReadGo = () => done(read.call(this)); }); };")
        opens = self.opens()
        self.driver.find_element("id", "OpenDialog1").send_keys(os.path.join(self.files, "large.bmp"))
        WebDriverWait(self.driver, 10).until(lambda d: self.js("return window.letReadGo !== null"))
        tenths = self.js("return Module.status().tenths")
        self.driver.find_element("id", "Button2").click()
        self.driver.find_element("id", "Button3").click()
        self.pointer((25, 5))  # across the wall
        self.assertIsNone(self.box())
        self.assertFalse(self.js("return !!document.getElementById('Ended')"))
        self.assertEqual(self.status()[1], WHITE)
        WebDriverWait(self.driver, 10).until(lambda d: self.js("return Module.status().tenths") > tenths)
        self.js("letReadGo()")
        WebDriverWait(self.driver, 20).until(lambda d: self.opens() > opens)
        self.assertIsNone(self.box())
        self.assertEqual(self.js("return Module.picture().width"), 4096)
        # While a box is open the buttons take nothing either, even a click
        # that does not come from the pointer.
        self.driver.find_element("id", "Button2").click()
        self.assertEqual(self.box()[0], message("helpCaption"))
        self.js("document.getElementById('Button3').click(); document.getElementById('Button2').click()")
        self.assertFalse(self.js("return !!document.getElementById('Ended')"))
        self.press_ok()
        self.assertIsNone(self.box(), "one Help, one box")

    def test_a_hidden_tab_gets_the_ticks_it_missed(self):
        self.load()
        self.choose("maze.bmp")
        self.pointer((3, 9), (6, 12))
        self.assertTrue(self.timer_on())
        # The page is hidden and its clock, a stand-in, jumps a minute ahead,
        # as if the browser had held the timer back meanwhile.
        self.js("window.fakeNow = performance.now(); performance.now = () => fakeNow;"
                "Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});"
                "document.dispatchEvent(new Event('visibilitychange'));"
                "fakeNow += 60000;")
        # Far more ticks than real time could have brought.
        WebDriverWait(self.driver, 5).until(lambda d: self.js("return Module.status().tenths") >= 600)
        self.assertEqual(self.status()[1], WHITE)
        self.assertTrue(self.timer_on())

    def test_left_button_tracks_outside_the_maze_and_right_does_not(self):
        for button, expected in ((MouseButton.RIGHT, ("0.0", WHITE)), (MouseButton.LEFT, crashed())):
            with self.subTest(button=button):
                self.load()
                self.choose("maze.bmp")
                self.pointer((3, 9), (6, 9))
                self.assertTrue(self.timer_on())
                # Above the maze, over the black strip: the line from the start
                # there crosses the wall column at (20, 4).
                self.pointer((6, 9), (40, -3), button=button)
                caption, colour = self.status()
                if expected == crashed():
                    self.assertEqual((caption, colour), expected)
                else:
                    self.assertNotEqual(caption, message("crashCaption"))
                    self.assertEqual(colour, WHITE)
                    self.assertTrue(self.timer_on())

    def test_stopwatch_runs_on_under_the_help_box(self):
        self.load()
        self.choose("maze.bmp")
        self.pointer((3, 9), (6, 12))
        self.driver.find_element("id", "Button2").click()
        self.assertEqual(self.box(), (message("helpCaption"), message("helpText"), False))
        self.wait_for_tick()
        self.assertIsNotNone(self.box())
        # The box is modal: a move across the wall does not reach the maze.
        self.pointer((25, 5))
        self.assertEqual(self.status()[1], WHITE)
        self.press_ok()
        self.assertTrue(self.timer_on())
        self.assertEqual(self.status()[1], WHITE)

    def test_a_box_opened_by_the_pointer_shows_no_focus_ring(self):
        # Its OK button has the focus, as in the desktop window, but shows
        # its ring only when the keyboard opened the box.
        self.load()
        ring = ("const b = document.querySelector('#MessageBox button');"
                "return [document.activeElement === b, getComputedStyle(b).outlineStyle]")
        self.driver.find_element("id", "Button2").click()
        self.assertEqual(self.js(ring), [True, "none"])
        self.press_ok()
        self.js("document.getElementById('Button2').focus()")
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        WebDriverWait(self.driver, 5).until(lambda d: self.box() is not None)
        self.assertEqual(self.js(ring), [True, "dotted"])
        self.press_ok()

    # ---- failed opens

    def test_failed_opens_show_their_message_and_keep_the_maze(self):
        self.load()
        self.choose("maze.bmp")
        self.pointer((3, 9), (6, 12))
        before = self.form_size()
        cases = [
            ("maze.jpg", message("unknownExtension", "jpg")),
            ("MAZE.JPG", message("unknownExtension", "JPG")),
            ("noextension", message("unknownExtension", "")),
            ("broken.bmp", message("bitmapNotValid")),
            ("short.bmp", message("streamRead")),
            ("huge.bmp", message("outOfMemory")),
            # The browser cannot read a folder; it gives the name, not the path.
            ("folder.bmp", message("cannotOpen", "folder.bmp")),
        ]
        for name, text in cases:
            with self.subTest(name=name):
                if name == "folder.bmp" and self.engine == "firefox":
                    self.skipTest("Firefox's remote agent chooses no folder (input.setFiles: Is directory)")
                self.choose(name)
                self.assertEqual(self.box(), ("trulimek", text, True))
                self.press_ok()
                self.assertEqual(self.form_size(), before)
                self.assertEqual(self.canvas_pixel(20, 5), (0, 0, 0))
                self.assertEqual(self.status()[1], WHITE)
                self.assertTrue(self.timer_on(), "a failed Open leaves the run going")
        # The previous maze is still played: the wall is where it was.
        self.pointer((25, 5))
        self.assertEqual(self.status(), crashed())

    def test_no_room_for_a_file_is_out_of_memory_and_keeps_the_maze(self):
        # A file larger than any picture file, as the page hands it over:
        # the module makes no room for it, and says so as the desktop does.
        self.load()
        self.choose("maze.bmp")
        self.js("Module.fileRead(Module.prepareFile('a.bmp', 2 ** 40)); Module.click('Button1')")
        self.assertEqual(self.box(), ("trulimek", message("outOfMemory"), True))
        self.press_ok()
        self.assertEqual(self.canvas_pixel(20, 5), (0, 0, 0))

    def test_boxes_come_one_after_another(self):
        self.load()
        self.js("Module.showError('first'); Module.showError('second')")
        self.assertEqual(self.box()[1], "first")
        self.press_ok_once()
        self.assertEqual(self.box()[1], "second")
        self.press_ok()

    def press_ok_once(self):
        """OK on the box shown, which the next one may replace at once."""
        shown = self.box()
        self.driver.find_element("css selector", "#MessageBox button").click()
        WebDriverWait(self.driver, 5).until(lambda d: self.box() != shown)

    def test_a_zoom_that_keeps_the_fit_redraws_at_the_new_density(self):
        # Zoomed in twice: half the CSS pixels, twice the density. The
        # window still fits at a whole number of device pixels a pixel, so
        # only its backing store changes.
        self.load()
        self.choose("maze.bmp")
        dpr = self.js("return devicePixelRatio")
        width, height = self.js("return [innerWidth, innerHeight]")
        backing = lambda: self.js("const c = document.getElementById('Image1'); return [c.width, c.clientWidth]")
        before = backing()
        self.assertEqual(before[0], round(before[1] * dpr))
        try:
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                        {"width": width // 2, "height": height // 2, "deviceScaleFactor": 2 * dpr,
                                         "mobile": False})
            WebDriverWait(self.driver, 5).until(lambda d: self.js("return devicePixelRatio") == 2 * dpr)
            try:
                WebDriverWait(self.driver, 5).until(lambda d: backing() != before)
            except TimeoutException:
                pass  # not redrawn: told below
            after = backing()
            self.assertEqual(after[1], before[1], "the same fit")
            self.assertEqual(after[0], 2 * before[0])
        finally:
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_icon_replaces_the_maze_and_every_move_fails_on_it(self):
        self.load()
        self.choose("maze.bmp")
        self.choose("icon.ico")
        notABitmap = ("trulimek", message("notABitmap"), True)
        self.assertEqual(self.box(), notABitmap)
        self.press_ok()
        self.assertEqual(self.form_size(), (241, 26, 241, 1))
        # The first move fails; the box is then modal, also to the moves of
        # a pointer the maze has captured: one box, one OK.
        self.pointer((0, 0), (1, 0), (5, 5), (9, 9), button=MouseButton.LEFT)
        self.assertEqual(self.box(), notABitmap)
        self.press_ok()
        self.choose("maze.bmp")
        self.assertIsNone(self.box())
        self.pointer((3, 9))
        self.assertEqual(self.status(), ("0.0", WHITE))

    def test_empty_bitmap_opens_as_nothing(self):
        self.load()
        self.choose("empty.bmp")
        self.assertIsNone(self.box())
        self.assertEqual(self.form_size(), (241, 25, 241, 0))

    # ---- the end

    def test_end_stops_the_game(self):
        self.load()
        self.choose("maze.bmp")
        self.pointer((3, 9), (6, 12))
        self.assertTrue(self.timer_on())
        self.driver.find_element("id", "Button3").click()
        # A tab the page did not open stays; the game has ended in it.
        self.assertTrue(self.driver.find_element("id", "Ended").is_displayed())
        self.assertFalse(self.timer_on())

    def test_end_closes_a_window_the_page_was_opened_in(self):
        self.load()
        first = self.driver.current_window_handle
        self.js("window.open(location.href, '_blank', 'popup')")
        second = [w for w in self.driver.window_handles if w != first][0]
        self.driver.switch_to.window(second)
        h.wait_ready(self.driver)
        self.driver.find_element("id", "Button3").click()
        WebDriverWait(self.driver, 10).until(lambda d: second not in d.window_handles)
        self.driver.switch_to.window(first)

    # ---- what the page asks of the network

    def test_only_its_own_files_from_its_own_server(self):
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        # Past the worker an earlier test installed, so the page's own
        # requests reach the server.
        self.driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
        self.server.requests.clear()
        try:
            self.load()
            self.choose("maze.bmp")
        finally:
            self.driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": False})
        page = {"/index.html", "/trulimek.css", "/trulimek.js", "/trulimek.wasm"}
        # The icons and the manifest are fetched when the browser wants them,
        # if at all, and the worker and what it keeps when it installs.
        offline = {"/sw.js", "/manifest.webmanifest", "/trulimek.png", "/trulimek-256.png", "/trulimek.svg"}
        self.assertLessEqual(page, set(self.server.requests))
        # The samples beside the window are shown as small previews; a
        # sample's file is fetched only when it is chosen.
        previews = {"/mazes/" + name.replace(".bmp", ".png") for name in SAMPLES}
        self.assertLessEqual(set(self.server.requests), page | offline | previews)
        urls = self.js("return performance.getEntriesByType('resource').map((e) => e.name)")
        self.assertTrue(urls)
        for url in urls:
            self.assertTrue(url.startswith(self.server.origin + "/"), url)


class CheckerPage(Browser):
    """The checker's page: the report and the route drawn for a maze, and
    the command-line checker's refusals."""

    @classmethod
    def mazes(cls):
        return {**Page.mazes(), "03-spiral.bmp": sample("03-spiral.bmp")}

    def test_checker_page_reports_and_draws_the_route(self):
        self.load("check.html")
        self.driver.find_element("id", "Maze").send_keys(os.path.join(self.files, "maze.bmp"))
        WebDriverWait(self.driver, 20).until(lambda d: self.js("return document.getElementById('Report').textContent"))
        report = self.js("return document.getElementById('Report').textContent")
        self.assertIn("40 x 20 pixels", report)
        self.assertIn("finish reachable: shortest route", report)
        size = self.js("const c = document.getElementById('Route'); return [c.clientWidth, c.clientHeight]")
        self.assertEqual(size, [40, 20])
        # The route is drawn in a colour that is none of the maze's.
        colours = self.js(
            "const c = document.getElementById('Route');"
            "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; const seen = new Set();"
            "for (let i = 0; i < d.length; i += 4) seen.add(d[i] + ',' + d[i + 1] + ',' + d[i + 2]);"
            "return Array.from(seen)")
        self.assertTrue(set(colours) - {"0,0,0", "255,255,255", "0,255,0", "255,0,0"}, colours)

        self.driver.find_element("id", "Maze").send_keys(os.path.join(self.files, "broken.bmp"))
        WebDriverWait(self.driver, 20).until(
            lambda d: message("bitmapNotValid") in self.js("return document.getElementById('Report').textContent"))
        self.assertEqual(self.js("return document.getElementById('Report').dataset.status"), "2")

    def test_checker_page_refuses_as_the_tool_does(self):
        # Each refusal is the command-line checker's line and JSON object, and
        # takes the previous maze's route away.
        self.load("check.html")
        cases = [
            ("broken.bmp", message("bitmapNotValid")),
            ("maze.jpg", message("unknownExtension", "jpg")),
            ("huge.bmp", message("outOfMemory")),
            # The browser cannot read a folder; it gives the name, not the path.
            ("folder.bmp", message("cannotOpen", "folder.bmp")),
        ]
        for name, text in cases:
            with self.subTest(name=name):
                self.driver.find_element("id", "Maze").send_keys(os.path.join(self.files, "maze.bmp"))
                WebDriverWait(self.driver, 20).until(
                    lambda d: self.js("return document.getElementById('Report').dataset.status") in ("0", "1")
                    and not self.js("return document.getElementById('Route').hidden"))
                self.driver.find_element("id", "Maze").send_keys(os.path.join(self.files, name))
                line = name + ": " + message("refusedByGame") + text + "\n"
                WebDriverWait(self.driver, 20).until(
                    lambda d: self.js("return document.getElementById('Report').textContent") == line)
                self.assertEqual(self.js("return document.getElementById('Report').dataset.status"), "2")
                self.assertEqual(json.loads(self.js("return document.getElementById('Report').dataset.json")),
                                 {"file": name, "error": text})
                # Gone from the page, not even its border left.
                self.assertEqual(self.js("const c = document.getElementById('Route');"
                                         "return [c.hidden, c.offsetWidth, c.offsetHeight]"), [True, 0, 0])

    def test_the_checker_shows_a_wide_maze_whole(self):
        # 404 pixels across on a 390-pixel screen: scaled down to the page's
        # width, not cut off at the screen's edge.
        self.emulate(*Phone.screen)
        self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
        self.load("check.html")
        self.driver.find_element("id", "Maze").send_keys(os.path.join(self.files, "03-spiral.bmp"))
        WebDriverWait(self.driver, 20).until(lambda d: self.js("return document.getElementById('Report').textContent"))
        left, right, width, height = self.js(
            "const r = document.getElementById('Route').getBoundingClientRect();"
            "return [r.left, r.right, r.width, r.height]")
        self.assertGreaterEqual(left, 0)
        self.assertLessEqual(right, 390)
        self.assertAlmostEqual(width / height, 1, places=2)


class HighDensityCheckerPage(CheckerPage):
    """The same at twice the density."""
    scale = 2
    # The phone's screen brings a density of its own.
    test_the_checker_shows_a_wide_maze_whole = None


class ThrowingPage(Browser):
    """The page built for this test alone, whose Help button can be made to
    throw: the error box's text for each kind of failure."""
    site = "site-throwing"

    def test_error_texts(self):
        self.load()
        for row in CASES["errorTexts"]:
            with self.subTest(row["name"]):
                self.js("Module.throwOnHelp(arguments[0])", row["thrown"])
                for _ in range(2):  # and the window goes on
                    self.driver.find_element("id", "Button2").click()
                    self.assertEqual(self.box(), ("trulimek", row["text"], True))
                    self.press_ok()


class SmallMemoryPage(Browser):
    """The page with its memory held to 64 MiB: a maze beyond it is the
    out-of-memory message, and the page and the previous maze go on."""
    site = "site-small-memory"

    @classmethod
    def mazes(cls):
        return {"maze.bmp": example_maze(), "large.bmp": bmp_1bit(4096)}

    def test_running_out_of_memory_keeps_the_maze(self):
        self.load()
        self.choose("maze.bmp")
        self.pointer((3, 9), (6, 12))
        for _ in range(2):
            self.choose("large.bmp")
            self.assertEqual(self.box(), ("trulimek", message("outOfMemory"), True))
            self.press_ok()
            self.assertEqual(self.form_size(), (241, 45, 241, 20))
            self.assertEqual(self.canvas_pixel(20, 5), (0, 0, 0))
        self.pointer((25, 5))
        self.assertEqual(self.status(), crashed())
        self.choose("maze.bmp")
        self.assertIsNone(self.box())


GiB = 1 << 30


class LargeFiles(Browser):
    """Files of gigabytes, sparse on disk, that hold a small picture or none:
    each page reads only what its reader needs of them, says what the
    desktop says on opening them, and holds no more than the picture and
    300 MB. The desktop loader's own cases (tests/support/LargeFiles.h), a
    2 GiB file holding a 3 x 1 bitmap, and one past 4 GiB, which no picture
    file can be."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        three = h.bmp24(3, 1, lambda x, y: (255, 255, 255))
        cls.cases = [(f["name"], f["size"], f["pieces"], f["message"]) for f in CASES["largeFiles"]] + [
            ("three-2g.bmp", 2 * GiB, [(0, three)], None),
            ("three-5g.bmp", 5 * GiB, [(0, three)], message("outOfMemory")),
        ]
        os.mkdir(os.path.join(cls.files, "small"))
        with open(os.path.join(cls.files, "small", "three-2g.bmp"), "wb") as f:
            f.write(three)
        cls.sparse = True
        for name, size, pieces, _ in cls.cases:
            path = os.path.join(cls.files, name)
            with open(path, "wb") as f:
                for offset, data in pieces:
                    f.seek(offset)
                    f.write(bytes(data))
                f.truncate(size)
            cls.sparse = cls.sparse and os.stat(path).st_blocks * 512 < (64 << 20)

    def setUp(self):
        if not self.sparse:
            self.skipTest("the temporary folder does not keep files sparse")

    def check(self, path):
        """The checker page's report on the file at `path`."""
        self.driver.execute_script("document.getElementById('Report').textContent = ''")
        self.driver.find_element("id", "Maze").send_keys(path)
        WebDriverWait(self.driver, 60).until(lambda d: self.js("return document.getElementById('Report').textContent"))
        return self.js("return document.getElementById('Report').textContent")

    def test_the_game_says_what_the_desktop_says(self):
        self.load()
        self.choose(os.path.join("small", "three-2g.bmp"))
        small = (self.box(), self.js("const p = Module.picture(); return [p.kind.value, p.width, p.height]"))
        self.assertEqual(small[1][1:], [3, 1])
        if small[0]:
            self.press_ok()
        for name, _, _, text in self.cases:
            with self.subTest(name=name):
                self.choose(name)
                if text is None:
                    self.assertEqual((self.box(), self.js("const p = Module.picture();"
                                                          "return [p.kind.value, p.width, p.height]")), small)
                else:
                    self.assertEqual(self.box(), ("trulimek", text, True))
                if self.box():
                    self.press_ok()
        self.assertLess(self.js("return HEAPU8.length"), 300 << 20)

    def test_the_checker_says_what_the_desktop_says(self):
        self.load("check.html")
        small = self.check(os.path.join(self.files, "small", "three-2g.bmp"))
        for name, _, _, text in self.cases:
            with self.subTest(name=name):
                report = self.check(os.path.join(self.files, name))
                if text is None:
                    self.assertEqual(report, small)
                else:
                    self.assertIn(text, report)
        self.assertLess(self.js("return HEAPU8.length"), 300 << 20)


class MazesBesideTheWindow(Browser):
    """The samples, a new maze by its seed and a dropped file, each opened
    through the window's Open command."""

    def picture_hash(self):
        return self.js("const p = Module.picture(); let h = 2166136261;"
                       "for (const b of p.pixels) h = Math.imul(h ^ b, 16777619) >>> 0;"
                       "return [p.width, p.height, h]")

    def route(self, start, finish):
        """The shortest route of pixels from a start pixel to a finish pixel
        through no wall pixel, on the picture as the game plays it."""
        return self.js(h.ROUTE, start, finish)

    def test_a_sample_opens_with_one_click_and_is_played_to_the_finish(self):
        self.load()
        names = self.js("return Array.from(document.querySelectorAll('#Samples button')).map((b) => b.dataset.maze)")
        self.assertEqual(names, ["mazes/" + n for n in SAMPLES])
        self.driver.find_element("css selector", "#Samples button[data-maze='mazes/01-first-steps.bmp']").click()
        h.wait_opens(self.driver, 1)
        self.assertIsNone(self.box())
        self.assertEqual(self.form_size()[2:], (248, 200))
        route = self.route(0x00FF00, 0xFF0000)
        self.assertIsNotNone(route)
        # The first pixel off the start twice: the move that starts the run
        # is not tested, the next one is, from the last start pixel.
        self.pointer(*(route[:2] + route[1:]))
        self.assertEqual(self.status()[1], YELLOW)

    def test_what_fails_beside_the_window_is_told_in_its_error_box(self):
        self.load()
        self.driver.find_element("css selector", "#Samples button[data-maze='mazes/01-first-steps.bmp']").click()
        h.wait_opens(self.driver, 1)
        shown = self.picture_hash()
        # A sample the network cannot bring, then a seed that is no number:
        # each in the window's own error box, and the maze stays.
        self.js("window.fetch = () => Promise.reject(new TypeError('offline'))")
        self.driver.find_element("css selector", "#Samples button[data-maze='mazes/02-green-and-red.bmp']").click()
        WebDriverWait(self.driver, 5).until(lambda d: self.box() is not None)
        self.assertEqual(self.box(), ("trulimek", message("cannotOpen", "mazes/02-green-and-red.bmp"), True))
        self.press_ok()
        self.assertEqual(self.picture_hash(), shown)
        self.driver.get(self.server.origin + "/index.html?maze=seven")
        h.wait_ready(self.driver)
        WebDriverWait(self.driver, 5).until(lambda d: self.box() is not None)
        caption, text, stop = self.box()
        self.assertEqual((caption, stop), ("trulimek", True))
        self.assertIn("'seven'", text)

    def test_a_new_maze_fits_the_page_shows_its_seed_and_is_playable(self):
        node = shutil.which("node")
        checker = os.path.join(BUILD, "bin", "trulimek-check.js")
        self.load()
        self.driver.find_element("id", "NewMaze").click()
        h.wait_opens(self.driver, 1)
        self.assertIsNone(self.box())
        seed = self.js("return document.getElementById('MazeSeed').textContent")
        self.assertRegex(seed, r"^seed \d+$")
        seed = seed.split()[1]
        query = self.js("return location.search")
        width, height = self.form_size()[2:]
        self.assertEqual(query, "?maze=%s&size=%dx%d" % (seed, width, height))
        inner = self.js("return [innerWidth, innerHeight]")
        self.assertLessEqual(height + 25 + 16, inner[1])
        self.assertGreater(width * height, 0)
        # The checker, compiled for Node, on the same file.
        self.assertTrue(node and os.path.exists(checker), "no node or no %s" % checker)
        data = bytes(self.js("const m = Module.generateMaze(arguments[0], arguments[1] + 'x' + arguments[2], '');"
                             "return Array.from(m.bytes)", seed, width, height))
        path = os.path.join(self.files, "new.bmp")
        with open(path, "wb") as f:
            f.write(data)
        r = subprocess.run([node, checker, path], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("playable, no warnings", r.stdout)
        # The window's own route to the finish.
        route = self.route(0x00FF00, 0xFF0000)
        self.assertIsNotNone(route)

    def test_the_maze_address_gives_the_same_picture_twice(self):
        hashes = []
        for query in ("?maze=777&size=400x300", "?maze=777&size=400x300", "?maze=778&size=400x300",
                      "?maze=777", "?maze=777", "?maze=777&size=400x300&corridor=24",
                      "?maze=777&size=400x300&corridor=24"):
            self.load("index.html" + query)
            h.wait_opens(self.driver, 1)
            self.assertIsNone(self.box())
            hashes.append(self.picture_hash())
        self.assertEqual(hashes[0], hashes[1])
        self.assertEqual(hashes[0][:2], [400, 300])
        self.assertNotEqual(hashes[0], hashes[2])
        self.assertEqual(hashes[3], hashes[4])
        self.assertEqual(hashes[5], hashes[6])
        self.assertEqual(hashes[5][:2], [400, 300])
        self.assertNotEqual(hashes[5], hashes[0])
        # A seed or a corridor that is no number is refused with a message.
        for query, message in (("?maze=seven", "the seed is a whole number"),
                               ("?maze=7&corridor=wide", "the corridor is a whole number of pixels from 1 to 4096"),
                               ("?maze=7&corridor=0", "the corridor is a whole number")):
            self.load("index.html" + query)
            WebDriverWait(self.driver, 5).until(lambda d: self.box() is not None)
            self.assertIn(message, self.box()[1])
        # So is a size that is no pair of sides, one past a 32-bit number or
        # past a picture's side (read whole, never wrapped), and one of more
        # pixels than the page makes: before anything is made of it.
        not_a_size = "the size is WIDTHxHEIGHT, two whole numbers of pixels from 1 to 32767, not '%s'"
        beyond = "the size '%s' makes more pixels than the page makes a maze of: at most 16777216 in all"
        for size, text in (("4294967936x480", not_a_size), ("2147483648x480", not_a_size), ("640x-480", not_a_size),
                           ("0x480", not_a_size), ("32768x1", not_a_size), ("640x", not_a_size),
                           ("640x480x2", not_a_size), ("6e2x480", not_a_size), ("16384x16384", beyond),
                           ("4097x4096", beyond)):
            with self.subTest(size=size):
                self.load("index.html?maze=7&size=" + size)
                WebDriverWait(self.driver, 5).until(lambda d: self.box() is not None)
                self.assertEqual(self.box()[1], text % size)
                self.assertEqual(self.js("const p = Module.picture(); return [p.width, p.height]"), [0, 0])
                self.assertLess(self.js("return HEAPU8.length"), 64 << 20)
        # The largest the page makes, within its picture and 300 MB.
        self.load("index.html?maze=7&size=4096x4096")
        h.wait_opens(self.driver, 1, timeout=60)
        self.assertIsNone(self.box())
        self.assertEqual(self.js("const p = Module.picture(); return [p.width, p.height]"), [4096, 4096])
        self.assertLess(self.js("return HEAPU8.length"), 4096 * 4096 * 4 + (300 << 20))

    def test_two_opens_back_to_back_run_one(self):
        # The second comes while the first reads its file: it is not run,
        # and the first maze opens whole.
        self.load()
        opened = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            (async () => {
                const files = [];
                for (const name of ['06-labyrinth.bmp', '03-spiral.bmp'])
                    files.push(new File([await (await fetch('mazes/' + name)).blob()], name));
                await Promise.all(files.map((file) => trulimekInput.openFile(file)));
                const p = Module.picture();
                done([document.documentElement.dataset.opens, p.width, p.height]);
            })();""")
        self.assertEqual(opened, ["1", 1200, 714])
        self.assertIsNone(self.box())
        first = self.picture_hash()
        self.assertEqual(first, self.hash_of("06-labyrinth.bmp"))

    def hash_of(self, name):
        """The picture's hash as the page shows the sample alone."""
        self.load()
        self.driver.find_element("css selector", "#Samples button[data-maze='mazes/%s']" % name).click()
        h.wait_opens(self.driver, 1)
        return self.picture_hash()

    def test_a_dropped_file_opens(self):
        self.load()
        self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch('mazes/03-spiral.bmp').then((r) => r.blob()).then((blob) => {
                const data = new DataTransfer();
                data.items.add(new File([blob], 'dropped.bmp'));
                document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
                done();
            });""")
        h.wait_opens(self.driver, 1)
        self.assertIsNone(self.box())
        self.assertEqual(self.form_size()[2:], (404, 404))
        urls = self.js("return performance.getEntriesByType('resource').map((e) => e.name)")
        for url in urls:
            self.assertTrue(url.startswith(self.server.origin + "/"), url)
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def sample(name):
    with open(os.path.join(ROOT, "mazes", name), "rb") as f:
        return f.read()


class Phone(Browser):
    """Chromium's phone emulation: a 390 x 844 screen at three device pixels
    per CSS pixel, a touch screen (a coarse pointer), and touches sent
    through the DevTools protocol as a phone's screen sends them."""
    screen = (390, 844, 3)

    @classmethod
    def mazes(cls):
        return {"maze.bmp": example_maze(), "06-labyrinth.bmp": sample("06-labyrinth.bmp"),
                "03-spiral.bmp": sample("03-spiral.bmp"), "large.bmp": bmp_1bit(4096)}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def setUp(self):
        # No finger left down by a test that failed.
        try:
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchCancel", "touchPoints": []})
        except InvalidArgumentException:
            pass  # none was
        self.emulate(*self.screen)

    def open_maze(self, name="maze.bmp", client_width=241):
        self.load()
        self.choose(name)
        self.client_width = client_width

    def places(self):
        return self.js(
            "const at = (id) => { const r = document.getElementById(id).getBoundingClientRect();"
            "                     return [r.left, r.top, r.right, r.bottom]; };"
            "return Object.fromEntries(['Form1', 'Label3', 'Button1', 'Button2', 'Button3', 'Image1', 'MessageBox']"
            "                          .map((id) => [id, at(id)]))")

    # ---- touch play

    def test_touch_on_the_start_then_to_the_finish_finishes(self):
        # Down inside the start, then 4-pixel steps round below the wall.
        self.open_maze()
        path = [(3, 9), (3, 13), (3, 17)] + [(x, 17) for x in range(7, 36, 4)] + [(35, 13), (35, 10)]
        self.touch("touchStart", (1, *path[0]))
        self.assertEqual(self.status(), ("0.0", WHITE), "the press is a move onto the start")
        self.assertEqual(self.js("return [Module.status().lastX, Module.status().lastY]"), [3, 9])
        for x, y in path[1:]:
            self.touch("touchMove", (1, x, y))
        self.touch("touchEnd")
        self.assertEqual(self.status()[1], YELLOW)
        self.assertFalse(self.timer_on())

    def test_touch_that_lands_on_a_wall_starts_the_run_there(self):
        # As a mouse arriving there: the run starts without a test, and the
        # next move is tested from the start.
        self.open_maze()
        self.swipe((3, 9))
        self.assertEqual(self.status(), ("0.0", WHITE))
        self.touch("touchStart", (1, 20, 5))
        self.assertTrue(self.timer_on())
        self.assertEqual(self.status(), ("0.0", WHITE))
        self.touch("touchMove", (1, 21, 14))
        self.touch("touchEnd")
        self.assertTrue(self.timer_on())
        self.assertEqual(self.status()[1], WHITE)

    def test_a_held_finger_is_tracked_off_the_maze(self):
        # Over the strip above the maze: the line from the start there
        # crosses the wall column.
        self.open_maze()
        self.swipe((3, 9), (6, 9), (40, -3))
        self.assertEqual(self.status(), crashed())

    def test_a_swipe_is_swept_along_its_coalesced_moves(self):
        # One pointer event whose coalesced moves went across the wall and
        # back: the line between its last move and the one before holds no
        # wall, the real path does.
        for through, expected in (([(25, 10)], crashed()), ([], None)):
            with self.subTest(through=through):
                self.open_maze()
                self.js("window.fingers = []; document.getElementById('Image1')"
                        ".addEventListener('pointerdown', (e) => fingers.push(e.pointerId))")
                self.touch("touchStart", (1, 3, 9))
                self.touch("touchMove", (1, 6, 9))
                self.touch("touchMove", (1, 10, 10))
                positions = [self.at(x, y) for x, y in through + [(10, 14)]]
                self.js(
                    "const [id, positions] = arguments;"
                    "const move = ([x, y]) => new PointerEvent('pointermove', {pointerId: id, pointerType: 'touch',"
                    "    isPrimary: true, clientX: x, clientY: y, buttons: 1});"
                    "const last = positions[positions.length - 1];"
                    "const e = new PointerEvent('pointermove', {pointerId: id, pointerType: 'touch', isPrimary: true,"
                    "    clientX: last[0], clientY: last[1], buttons: 1, coalescedEvents: positions.map(move)});"
                    "document.getElementById('Image1').dispatchEvent(e)",
                    self.js("return fingers[0]"), positions)
                self.touch("touchEnd")
                if expected:
                    self.assertEqual(self.status(), expected)
                else:
                    self.assertEqual(self.status()[1], WHITE)
                    self.assertTrue(self.timer_on())
                    self.assertEqual(self.js("return [Module.status().lastX, Module.status().lastY]"), [10, 14])

    def test_a_fast_swipe_across_a_thin_wall_crashes(self):
        self.open_maze()
        self.swipe((3, 9), (6, 9), (12, 10), (19, 10), (21, 10), (27, 10))
        self.assertEqual(self.status(), crashed())

    def test_a_second_finger_does_nothing(self):
        # The first finger holds the start; a second one lands beyond the
        # wall and moves: taken, it would start a run and crash it.
        self.open_maze()
        self.touch("touchStart", (1, 3, 9))
        self.touch("touchStart", (1, 3, 9), (2, 25, 5))
        self.touch("touchMove", (1, 3, 9), (2, 26, 5))
        self.touch("touchMove", (1, 3, 9), (2, 30, 6))
        self.assertEqual(self.status(), ("0.0", WHITE))
        self.assertFalse(self.timer_on())
        # The first finger lifts; the second, still down, is still ignored.
        self.touch("touchEnd", (2, 30, 6))
        self.touch("touchMove", (2, 31, 6))
        self.touch("touchEnd")
        self.assertEqual(self.status(), ("0.0", WHITE))
        self.assertFalse(self.timer_on())
        # A new first finger plays.
        self.swipe((3, 9), (6, 9))
        self.assertTrue(self.timer_on())

    def test_a_cancelled_touch_leaves_the_next_one_to_play(self):
        # A system gesture cancels the finger on the maze; the next touch
        # is a new first finger.
        self.open_maze()
        self.touch("touchStart", (1, 3, 9))
        self.touch("touchCancel")
        self.swipe((3, 9), (6, 9), (10, 10), finger=2)
        self.assertEqual(self.js("return [Module.status().lastX, Module.status().lastY]"), [10, 10])
        self.assertEqual(self.status()[1], WHITE)

    def test_a_second_finger_is_ignored_after_the_first_lifts(self):
        # The first finger holds the start; a second one lands beyond the
        # wall and goes on moving once the first has lifted: taken, its
        # moves would cross the wall from the start and crash the run.
        self.open_maze()
        self.js("window.fingersDown = 0; const image = document.getElementById('Image1');"
                "image.addEventListener('pointerdown', () => ++fingersDown);"
                "image.addEventListener('pointerup', () => --fingersDown)")
        self.touch("touchStart", (1, 3, 9))
        self.touch("touchStart", (1, 3, 9), (2, 25, 5))
        # The protocol's touchEnd names the fingers that lift.
        self.touch("touchEnd", (1, 3, 9))
        self.assertEqual(self.js("return window.fingersDown"), 1)
        for x, y in ((26, 5), (30, 6), (31, 6)):
            self.touch("touchMove", (2, x, y))
        self.touch("touchEnd", (2, 31, 6))
        self.assertEqual(self.status(), ("0.0", WHITE))
        self.assertFalse(self.timer_on())

    def test_the_strip_covers_whole_device_pixels_at_every_density(self):
        for dpr in (1, 1.5, 2, 2.625, 2.75, 3.5):
            with self.subTest(dpr=dpr):
                self.emulate(390, 844, dpr)
                self.open_maze()
                strip = self.js("return trulimekForm.fit().stripHeight")
                self.assertGreaterEqual(strip, 44 * 25 / 21)
                self.assertAlmostEqual(strip * dpr, round(strip * dpr), delta=1e-6)

    # ---- the window on the screen

    def assert_way_back(self, screen):
        """A new maze and the list of mazes (or the list itself) in view, a
        finger tall, beside or below the window and not over it."""
        places = self.js(
            "const at = (id) => { const r = document.getElementById(id).getBoundingClientRect();"
            "                     return [r.left, r.top, r.right, r.bottom]; };"
            "const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';"
            "return { form: at('Form1'), buttons: ['NewMaze', shown('MazeList') ? 'MazeList' : 'Samples'].map(at) }")
        form = places["form"]
        for left, top, right, bottom in places["buttons"]:
            self.assertGreaterEqual(bottom - top, 44, places)
            self.assertTrue(0 <= left and right <= screen[0] and 0 <= top and bottom <= screen[1], places)
            self.assertTrue(left >= form[2] or top >= form[3], places)

    def assert_fits(self, screen):
        width, height, dpr = screen
        places = self.places()
        room = self.js("return [document.documentElement.clientWidth, document.documentElement.clientHeight,"
                       "        document.documentElement.scrollWidth, document.documentElement.scrollHeight]")
        self.assertEqual(room[:2], [width, height])
        left, top, right, bottom = places["Form1"]
        self.assertGreaterEqual(left, 0)
        self.assertGreaterEqual(top, 0)
        self.assertLessEqual(right, width)
        self.assertLessEqual(bottom, height)
        self.assertLessEqual(room[2:], [width, height], "nothing to scroll")
        for name in ("Button1", "Button2", "Button3"):
            self.assertGreaterEqual(places[name][3] - places[name][1], 44, name)
        # Every caption whole in its box, with room on each side.
        room = self.js("return Object.fromEntries(['Label3', 'Button1', 'Button2', 'Button3'].map((id) => {"
                       "  const e = document.getElementById(id), r = document.createRange();"
                       "  r.selectNodeContents(e); return [id, e.clientWidth - r.getBoundingClientRect().width]; }))")
        for name, free in room.items():
            self.assertGreaterEqual(free, 6, name)
        # Whole device pixels per picture pixel, or the whole maze below one.
        device = self.window_scale() * dpr
        # (Layout keeps 1/64 of a CSS pixel; painting snaps to device pixels.)
        if device >= 1:
            self.assertAlmostEqual(device, round(device), delta=0.001)
        c = self.js("const c = document.getElementById('Image1'); return [c.width, c.height]")
        self.assertEqual(c[0] % self.client_width, 0)
        self.assert_way_back(screen)

    def test_a_new_maze_fills_the_screen_with_passages_for_a_finger(self):
        # A phone upright and on its side, a tablet upright (too narrow for
        # the window beside the list) and on its side (wide enough).
        for screen, beside in (((390, 844, 3), False), ((844, 390, 3), False), ((820, 1180, 2), False),
                               ((1180, 820, 2), True)):
            with self.subTest(screen=screen):
                self.emulate(*screen)
                self.load()
                opens = self.opens()
                # The button a finger tall, as the strip's.
                self.assertGreaterEqual(self.js("return document.getElementById('NewMaze').offsetHeight"), 44)
                self.driver.find_element("id", "NewMaze").click()
                h.wait_opens(self.driver, opens + 1)
                self.assertIsNone(self.box())
                seed = self.js("return document.getElementById('MazeSeed').textContent").split()[1]
                width, height = self.form_size()[2:]
                self.assertEqual(self.js("return location.search"),
                                 "?maze=%s&size=%dx%d&corridor=24" % (seed, width, height))
                # One CSS pixel a pixel under the finger-tall strip, as wide
                # as the strip, the whole window on the screen.
                self.client_width = width
                self.assertEqual(self.window_scale(), 1)
                form = self.js("const r = document.getElementById('Form1').getBoundingClientRect();"
                               "return [r.width, r.right, r.bottom]")
                self.assertLessEqual(form[0] - width, 2)
                self.assertLessEqual(form[1], screen[0])
                self.assertLessEqual(form[2], screen[1])
                # (New mazes are at most 1000 pixels tall; below the window
                # stays room for a new maze and the list, a finger tall.)
                self.assertGreater(form[2], min(screen[1] - 24 - 60, 1000))
                shown = self.js("return getComputedStyle(document.getElementById('Samples')).display !== 'none'")
                self.assertEqual(shown, beside)
                self.assert_way_back(screen)
                # The start is one cell, its corridors' width across and
                # down: 24 pixels or, with the pixels left over, a few more.
                starts = self.js("const p = Module.picture(); let n = 0;"
                                 "for (let i = 0; i < p.pixels.length; i += 4)"
                                 "    n += p.pixels[i] === 0 && p.pixels[i + 1] === 255 && p.pixels[i + 2] === 0;"
                                 "return n")
                self.assertGreaterEqual(starts, 24 * 24)

    def test_the_list_comes_back_and_a_sample_opens_from_it(self):
        self.emulate(*self.screen)
        self.load()
        self.driver.find_element("id", "NewMaze").click()
        h.wait_opens(self.driver, 1)
        self.assertFalse(self.js("return getComputedStyle(document.getElementById('Samples')).display !== 'none'"))
        self.driver.find_element("id", "MazeList").click()
        # The whole list again, scrolled into view, the maze kept.
        samples = self.js("const r = document.getElementById('Samples').getBoundingClientRect();"
                          "return [r.top, r.bottom, innerHeight]")
        self.assertTrue(0 <= samples[0] < samples[1] <= samples[2], samples)
        self.assertEqual(self.js("return Module.picture().width"), self.form_size()[2])
        self.driver.find_element("css selector", "#Samples button[data-maze='mazes/06-labyrinth.bmp']").click()
        h.wait_opens(self.driver, 2)
        self.assertIsNone(self.box())
        self.client_width = 1200
        self.js("scrollTo(0, 0)")
        self.assert_fits(self.screen)

    def test_the_window_fits_the_screen_and_its_turns(self):
        for name, client_width in (("maze.bmp", 241), ("06-labyrinth.bmp", 1200)):
            with self.subTest(maze=name):
                self.emulate(*self.screen)
                self.open_maze(name, client_width)
                self.assert_fits(self.screen)
                # Turned on its side: fitted again, and played at the new scale.
                turned = (self.screen[1], self.screen[0], self.screen[2])
                before = self.window_scale()
                self.emulate(*turned)
                WebDriverWait(self.driver, 5).until(lambda d: self.window_scale() != before)
                self.assert_fits(turned)

    def test_the_window_fits_a_tablet(self):
        for name, client_width in (("maze.bmp", 241), ("06-labyrinth.bmp", 1200)):
            for screen in ((820, 1180, 2), (1180, 820, 2)):
                with self.subTest(maze=name, screen=screen):
                    self.emulate(*screen)
                    self.open_maze(name, client_width)
                    self.assert_fits(screen)

    def test_the_maze_scaled_is_played_in_picture_pixels(self):
        # On the turned phone the example maze is drawn several device pixels
        # per picture pixel; touches in the middle of pixels are those pixels.
        self.emulate(844, 390, 3)
        self.open_maze()
        self.assertGreater(self.window_scale(), 1)
        self.touch("touchStart", (1, 3, 9))
        self.touch("touchMove", (1, 7, 15))
        for x, y in ((8, 16), (19, 13), (39, 19), (0, 13)):
            self.touch("touchMove", (1, x, y))
            self.assertEqual(self.js("return [Module.status().lastX, Module.status().lastY]"), [x, y])
        self.touch("touchEnd")
        self.assertEqual(self.status()[1], WHITE)

    def test_boxes_appear_over_the_game(self):
        for screen in (self.screen, (1180, 820, 2)):
            with self.subTest(screen=screen):
                self.emulate(*screen)
                self.open_maze()
                self.touch("touchStart", (1, 3, 9))
                self.touch("touchEnd")
                self.driver.find_element("id", "Button2").click()
                self.assertEqual(self.box()[0], message("helpCaption"))
                places = self.places()
                left, top, right, bottom = places["MessageBox"]
                self.assertGreaterEqual(left, 0)
                self.assertGreaterEqual(top, 0)
                self.assertLessEqual(right, screen[0])
                self.assertLessEqual(bottom, screen[1])
                # Its middle over the window, or the box starts at the window.
                form = places["Form1"]
                middle = (left + right) / 2
                self.assertTrue(form[0] <= middle <= form[2] or abs(left - form[0]) < 1, (places, screen))
                self.assertLess(top, form[3])
                ok = self.js("const r = document.querySelector('#MessageBox button').getBoundingClientRect();"
                             "return r.height")
                self.assertGreaterEqual(ok, 44)
                self.press_ok()


class Offline(Browser):
    """The page kept by its service worker, each test on a copy of the built
    site served anew: reloaded with the network cut and the server gone, it
    starts and plays; a new build replaces the kept files on the next visit."""

    @classmethod
    def mazes(cls):
        return {"maze.bmp": example_maze()}

    @classmethod
    def setUpClass(cls):
        cls.files = tempfile.mkdtemp(prefix="trulimek-web-")
        for name, data in cls.mazes().items():
            with open(os.path.join(cls.files, name), "wb") as f:
                f.write(data)
        cls.start_browser()

    @classmethod
    def tearDownClass(cls):
        h.quit(cls.driver)
        shutil.rmtree(cls.files, ignore_errors=True)

    def setUp(self):
        self.site = os.path.join(self.files, "site-%s" % self._testMethodName)
        shutil.copytree(os.path.join(BUILD, "site"), self.site)
        self.server = h.SiteServer(self.site).__enter__()
        self.serving = True

    def tearDown(self):
        h.set_offline(self.driver, False)
        self.stop_server()

    def stop_server(self):
        if self.serving:
            self.server.__exit__(None, None, None)
            self.serving = False

    def wait_worker(self):
        """Until a worker controls the page, its files kept."""
        self.driver.execute_async_script(
            "const done = arguments[0];"
            "navigator.serviceWorker.ready.then(() => {"
            "    const check = () => navigator.serviceWorker.controller ? done() : setTimeout(check, 50);"
            "    check(); });")

    def kept(self):
        return self.driver.execute_async_script(
            "const done = arguments[0]; (async () => {"
            "    const names = await caches.keys(); const files = {};"
            "    for (const name of names)"
            "        files[name] = (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname);"
            "    done(files); })()")

    def workers(self):
        """The registration's workers and their states, to say why a test
        waited in vain."""
        return self.driver.execute_async_script(
            "const done = arguments[0];"
            "navigator.serviceWorker.getRegistration().then((r) => done(r ? ["
            "    ['installing', r.installing], ['waiting', r.waiting], ['active', r.active]]"
            "    .filter(([, w]) => w).map(([n, w]) => n + ' ' + w.state) : 'none'))")

    def go_offline(self):
        """The server gone and the network cut."""
        self.stop_server()
        h.set_offline(self.driver, True)

    def rebuild(self, site):
        """A new build of the site in `site`: one file changed, its worker
        written by the build's own step."""
        with open(os.path.join(site, "trulimek.css"), "a") as f:
            f.write("/* a new build */\n")
        with open(os.path.join(site, "sw.js")) as f:
            worker = f.read()
        listed = json.loads(re.search(r"const files = (\[.*\]);", worker).group(1))
        later = json.loads(re.search(r"const later = (\[.*\]);", worker).group(1))
        subprocess.run(["cmake", "-DSITE=" + site, "-DTEMPLATE=" + os.path.join(ROOT, "web", "site", "sw.js.in"),
                        "-DFILES=" + ",".join(f for f in listed if not f.startswith("mazes/")),
                        "-DLATER=" + ",".join(later),
                        "-P", os.path.join(ROOT, "web", "ServiceWorker.cmake")], check=True)

    def visit(self, address):
        self.driver.get(self.server.origin + address)
        h.wait_ready(self.driver)

    def wait_kept(self, file, timeout=60):
        """Waits until this page's worker keeps `file` (beside the page)."""
        script = ("const done = arguments[1]; const url = new URL(arguments[0], location.href).href;"
                  "caches.keys().then(async (names) => { for (const n of names)"
                  "  if (await (await caches.open(n)).match(url)) return true; return false; }).then(done)")
        WebDriverWait(self.driver, timeout, 0.2).until(lambda d: d.execute_async_script(script, file),
                                                       "%s was never kept" % file)

    def test_reloaded_offline_it_starts_and_plays(self):
        sample = "#Samples button[data-maze='mazes/02-green-and-red.bmp']"
        self.load()
        self.wait_worker()
        # A sample is fetched when chosen, and kept from then on.
        self.driver.find_element("css selector", sample).click()
        h.wait_opens(self.driver, 1)
        self.go_offline()
        self.driver.refresh()
        h.wait_ready(self.driver)
        self.assertTrue(self.js("return Array.from(document.querySelectorAll('#Samples img'))"
                                "    .every((i) => i.complete && i.naturalWidth === 96)"), "every preview kept")
        self.driver.find_element("css selector", sample).click()
        h.wait_opens(self.driver, 1)
        self.assertIsNone(self.box())
        self.assertEqual(self.form_size()[2:], (306, 216))
        self.choose("maze.bmp")
        self.pointer((3, 9), (6, 12))
        self.assertTrue(self.timer_on())
        self.wait_for_tick()
        self.pointer((25, 5))
        self.assertEqual(self.status(), crashed())
        # Everything the worker keeps is there with no network: the page,
        # the module, the icons, the manifest, the previews and the sample
        # chosen.
        (files,) = self.kept().values()
        self.assertLessEqual({"/index.html", "/trulimek.css", "/trulimek.js", "/trulimek.wasm",
                              "/manifest.webmanifest", "/trulimek.png", "/mazes/02-green-and-red.bmp"}, set(files))
        answers = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "Promise.all(arguments[0].map((f) => fetch(f).then((r) => r.status, () => 'failed'))).then(done)", files)
        self.assertEqual(answers, [200] * len(files))

    def test_a_new_build_replaces_the_kept_files_on_the_next_visit(self):
        self.load()
        self.wait_worker()
        (old,) = self.kept().keys()
        self.rebuild(self.site)
        self.driver.refresh()
        h.wait_ready(self.driver)
        # The new files are kept, the old ones gone.
        try:
            WebDriverWait(self.driver, 60).until(lambda d: len(self.kept()) == 1 and old not in self.kept())
        except TimeoutException:
            self.fail("the old files are still kept: %s\nworkers: %s\nasked for: %s" % (
                sorted(self.kept()), self.workers(), self.server.answers))
        self.driver.refresh()
        h.wait_ready(self.driver)
        css = self.driver.execute_async_script(
            "const done = arguments[0]; fetch('trulimek.css').then((r) => r.text()).then(done)")
        self.assertIn("a new build", css)


    def test_the_maze_address_and_the_bare_address_start_offline(self):
        # The page's address carries its maze; the site's own address is
        # its page.
        self.visit("/index.html?maze=777&size=300x200")
        self.wait_worker()
        self.go_offline()
        self.driver.refresh()
        h.wait_ready(self.driver)
        h.wait_opens(self.driver, 1)
        self.assertEqual(self.js("const p = Module.picture(); return [p.width, p.height]"), [300, 200])
        self.assertIsNone(self.box())
        self.driver.get(self.server.origin + "/")
        h.wait_ready(self.driver)
        self.assertEqual(self.js("return document.getElementById('Form1') !== null"), True)

    def test_a_file_deleted_from_the_cache_is_fetched_again_on_an_online_start(self):
        self.load()
        self.wait_worker()
        (name,) = self.kept().keys()
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "caches.open(arguments[0]).then((c) => c.delete('trulimek.wasm')).then(done)", name)
        self.assertNotIn("/trulimek.wasm", self.kept()[name])
        self.driver.refresh()
        h.wait_ready(self.driver)
        try:
            WebDriverWait(self.driver, 20).until(lambda d: "/trulimek.wasm" in self.kept().get(name, []))
        except TimeoutException:
            self.fail("not kept again: %s" % self.kept())
        self.go_offline()
        self.driver.refresh()
        h.wait_ready(self.driver)
        self.choose("maze.bmp")
        self.assertIsNone(self.box())

    def test_two_builds_of_one_origin_keep_their_own_files(self):
        # Two folders of one server, each its own build: each page, the
        # checker's too, starts offline after the other was visited.
        self.stop_server()
        both = self.site + "-both"
        for folder in ("a", "b"):
            shutil.copytree(self.site, os.path.join(both, folder))
        self.rebuild(os.path.join(both, "b"))
        self.server = h.SiteServer(both).__enter__()
        self.serving = True
        # The game's page is kept on the first visit, the authors' pages
        # from its next start on.
        for folder in ("a", "b"):
            self.visit("/%s/index.html" % folder)
            self.wait_worker()
            self.visit("/%s/index.html" % folder)
            self.wait_kept("check.html")
        self.visit("/a/index.html")
        self.wait_kept("check.html")
        self.assertEqual(len(self.kept()), 2, self.kept())
        self.go_offline()
        for address in ("/a/index.html", "/a/check.html", "/b/index.html", "/b/check.html", "/a/"):
            with self.subTest(address=address):
                self.visit(address)
        self.visit("/b/index.html")
        self.assertIn("a new build", self.driver.execute_async_script(
            "const done = arguments[0]; fetch('trulimek.css').then((r) => r.text()).then(done)"))
        # The link from the game's page to the checker's.
        self.visit("/a/index.html")
        self.driver.find_element("css selector", "a[href='check.html']").click()
        h.wait_ready(self.driver)
        self.assertTrue(self.driver.current_url.endswith("/a/check.html"))


class HighDensityPage(Page):
    """The same at twice the density: the backing store follows it, the maze
    stays 1:1 in CSS pixels, crisp, and positions stay picture pixels."""
    scale = 2

    def test_backing_store_follows_the_density(self):
        self.load()
        self.choose("maze.bmp")
        sizes = self.js("const c = document.getElementById('Image1'); return [c.width, c.height, c.clientWidth, c.clientHeight]")
        self.assertEqual(sizes, [482, 40, 241, 20])


class Densities(Browser):
    """Every picture pixel drawn at every density, and every caption whole:
    a picture whose rows all have colours of their own, at densities that
    are whole numbers and at ones that are not."""

    @classmethod
    def mazes(cls):
        # Row y is red y * 8 beside green 200; the key pixels all alike.
        return {"rows.bmp": h.bmp24(301, 31, lambda x, y: (y * 8, 200, 100) if x >= 3 else (0, 0, 0))}

    def test_every_row_is_drawn_and_covers_whole_device_pixels(self):
        for dpr in (1, 1.25, 1.5, 1.75, 2, 3):
            with self.subTest(dpr=dpr):
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                            {"width": 1280, "height": 1024, "deviceScaleFactor": dpr,
                                             "mobile": False})
                self.load()
                self.choose("rows.bmp")
                seen = self.js("""
                    const c = document.getElementById('Image1');
                    const k = c.width / 301;
                    const data = c.getContext('2d').getImageData(Math.floor(10.5 * k), 0, 1, c.height).data;
                    const rows = new Set();
                    for (let i = 0; i < data.length; i += 4)
                        if (data[i + 1] === 200) rows.add(data[i] / 8);
                    return [c.width, c.height, c.getBoundingClientRect().width * devicePixelRatio,
                            [...rows].sort((a, b) => a - b)];""")
                width, height, device_width, rows = seen
                self.assertEqual(width % 301, 0, "whole backing pixels per picture pixel")
                self.assertAlmostEqual(device_width, width, delta=0.01)
                self.assertEqual(rows, list(range(31)))
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_every_caption_fits_its_button_with_room(self):
        self.load()
        room = self.js("""
            return ['Button1', 'Button2', 'Button3'].map((id) => {
                const b = document.getElementById(id);
                const range = document.createRange();
                range.selectNodeContents(b);
                return [id, b.getBoundingClientRect().width - range.getBoundingClientRect().width];
            });""")
        for name, free in room:
            self.assertGreaterEqual(free, 6, name + ": at least 3 CSS pixels on each side")


# The tests that also run in the other engines: the page loads, a sample
# opens 1:1 and is played to the finish, the shared games to the finish and
# to the crash, the boxes, the failed opens, the offline reload.
CORE = {
    "Page": ["test_window_at_start", "test_open_fits_the_window_and_hides_the_key_pixels", "test_whole_games",
             "test_crash_then_finish", "test_stopwatch_runs_on_under_the_help_box",
             "test_a_box_opened_by_the_pointer_shows_no_focus_ring",
             "test_failed_opens_show_their_message_and_keep_the_maze",
             "test_icon_replaces_the_maze_and_every_move_fails_on_it"],
    "MazesBesideTheWindow": ["test_a_sample_opens_with_one_click_and_is_played_to_the_finish"],
    "Offline": ["test_reloaded_offline_it_starts_and_plays"],
}
ENGINES = ["chromium"]  # the engines to run, from the command line
UNSTARTABLE = {}  # why an engine did not start


def load_tests(loader, tests, pattern):
    """Every test in Chromium; the core in each other engine named, as a
    class of its own (PageInWebkit, OfflineInFirefox)."""
    suite = unittest.TestSuite()
    if "chromium" in ENGINES:
        suite.addTests(tests)
    for engine in ENGINES:
        if engine == "chromium":
            continue
        for base, names in CORE.items():
            cls = type("%sIn%s" % (base, engine.capitalize()), (globals()[base],), {"engine": engine})
            suite.addTests(cls(name) for name in loader.getTestCaseNames(cls) if name in names)
    return suite


def main():
    global BUILD
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="a build of web/")
    parser.add_argument("--engines", default="chromium",
                        help="the engines to run, comma-separated, of " + ", ".join(h.ENGINES))
    parser.add_argument("--cases", required=True, help="the program that writes the window's cases as JSON")
    args, rest = parser.parse_known_args()
    BUILD = os.path.abspath(args.build)
    ENGINES[:] = args.engines.split(",")
    unknown = set(ENGINES) - set(h.ENGINES)
    if unknown:
        parser.error("no engine " + ", ".join(sorted(unknown)))
    h.SiteTest.build = BUILD
    global CASES
    CASES = json.loads(subprocess.run([args.cases], check=True, capture_output=True, text=True).stdout)
    if not os.path.exists(os.path.join(BUILD, "site", "trulimek.wasm")):
        print("no built page in %s/site" % BUILD, file=sys.stderr)
        return 1
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    result = program.result
    if not result.wasSuccessful():
        return 1
    # Every test skipped: the engines cannot run here, which is no pass.
    return 77 if result.skipped and result.testsRun <= len(result.skipped) else 0


if __name__ == "__main__":
    sys.exit(main())
