#!/usr/bin/env python3
"""The editor's page in headless Chromium: each tool by mouse and by touch,
undo and redo to the exact pixels, the checker's findings marked at the
checker's places (on the editor and on the checker's page), the saved file
against the native checker, the maze played in the game's window and edited
again with its history, and the maze shared by its address, damaged and
oversized addresses refused.

    test_editor.py --build BUILD_WEB --check NATIVE_TRULIMEK_CHECK
"""
import argparse
import base64
import json
import os
import random
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webharness as h  # noqa: E402

from selenium.webdriver.common.actions import interaction  # noqa: E402
from selenium.webdriver.common.actions.action_builder import ActionBuilder  # noqa: E402
from selenium.webdriver.common.actions.pointer_input import PointerInput  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

CHECK = None
WALL, START, FINISH, FLOOR = (0, 0, 0), (0, 255, 0), (255, 0, 0), (255, 255, 255)
YELLOW = "rgb(255, 255, 0)"  # the strip once the finish is reached


def fixture(width, height, pixel):
    """A maze file; `pixel(x, y)` is a colour or None for the default: a wall
    border round floor, the key pixels wall, start, finish."""
    keys = {(0, 0): WALL, (1, 0): START, (2, 0): FINISH}

    def colour(x, y):
        given = pixel(x, y)
        if given is not None:
            return given
        if (x, y) in keys:
            return keys[(x, y)]
        return WALL if x in (0, width - 1) or y in (0, height - 1) else FLOOR
    return h.bmp24(width, height, colour)


def mazes():
    # The only way from the start to the finish runs between the pixels of
    # a diagonal wall that touch at corners only; beside them a pixel a shade
    # off the wall, one off the start and one off the finish.
    squeeze = {(8 + i, 1 + i): WALL for i in range(8)}
    squeeze.update({(3, 4): START, (17, 5): FINISH, (5, 7): (16, 16, 16), (4, 2): (0, 240, 0), (14, 2): (240, 0, 0)})
    # A full wall between them.
    wall = {(10, y): WALL for y in range(10)}
    wall.update({(3, 4): START, (17, 5): FINISH})
    rng = random.Random(7)
    noise = [[rng.choice((WALL, START, FINISH, FLOOR)) for _ in range(300)] for _ in range(300)]
    return {
        "squeeze.bmp": fixture(20, 10, lambda x, y: squeeze.get((x, y))),
        # The key pixels all in the border's colour and no green anywhere.
        "unset.bmp": fixture(20, 10, lambda x, y: WALL if y == 0 else None),
        "unreachable.bmp": fixture(20, 10, lambda x, y: wall.get((x, y))),
        "noise.bmp": h.bmp24(300, 300, lambda x, y: noise[y][x]),
    }


class Editor(h.SiteTest):
    zoom = 6

    @classmethod
    def mazes(cls):
        return mazes()

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.driver.set_window_size(1280, 1000)

    # ---- helpers

    def load(self, page):
        self.driver.get(self.server.origin + "/" + page)
        h.wait_ready(self.driver)
        if page.startswith("edit.html"):
            self.settle()

    def settle(self):
        """Until the checker has answered for the picture as it is, and the
        screen shows it."""
        WebDriverWait(self.driver, 20).until(lambda d: not self.js("return document.documentElement.dataset.checking"))
        self.driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")

    def click(self, id):
        self.driver.find_element("id", id).click()

    def new_picture(self, width, height, zoom=6):
        for id, value in (("NewWidth", width), ("NewHeight", height)):
            field = self.driver.find_element("id", id)
            field.clear()
            field.send_keys(str(value))
        self.click("NewPicture")
        self.zoom = zoom
        while self.js("return document.getElementById('Zoom').textContent") != "%d×" % zoom:
            self.click("ZoomOut" if self.js("return parseInt(document.getElementById('Zoom').textContent)") > zoom
                       else "ZoomIn")
        self.settle()

    def tool(self, name, width=1):
        self.driver.find_element("css selector", "input[name=tool][value=%s]" % name).click()
        field = self.driver.find_element("id", "BrushWidth")
        field.clear()
        field.send_keys(str(width))

    def stroke(self, *points, touch=False):
        """A press at the first picture pixel, a move to each next, the
        release at the last: by mouse, or by a finger."""
        self.js("document.getElementById('Viewport').scrollIntoView()")
        left, top = self.js("const r = document.getElementById('Drawing').getBoundingClientRect();"
                            "return [r.left, r.top]")
        if touch:
            actions = ActionBuilder(self.driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"), duration=0)
        else:
            actions = ActionBuilder(self.driver, duration=0)
        pointer = actions.pointer_action
        for i, (x, y) in enumerate(points):
            pointer.move_to_location(int(left) + x * self.zoom + self.zoom // 2, int(top) + y * self.zoom + self.zoom // 2)
            if i == 0:
                pointer.pointer_down()
        pointer.pointer_up()
        actions.perform()
        self.settle()

    def pixels(self):
        """The drawing as shown, row by row, each pixel (r, g, b)."""
        w, h_, data = self.js("const c = document.getElementById('Drawing');"
                              "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
                              "const out = []; for (let i = 0; i < d.length; i += 4) out.push(d[i], d[i + 1], d[i + 2]);"
                              "return [c.width, c.height, out]")
        return [[tuple(data[3 * (y * w + x):3 * (y * w + x) + 3]) for x in range(w)] for y in range(h_)]

    def report(self):
        return json.loads(self.js("return document.getElementById('Report').dataset.json"))

    def marks(self):
        return sorted(tuple(m) for m in self.js(
            "return Array.from(document.querySelectorAll('#Findings .finding'))"
            ".map((m) => [m.dataset.code, Number(m.dataset.x), Number(m.dataset.y)])"))

    def expected_marks(self, report, pixels):
        """Where the checker's report says each finding lies: its places, the
        key pixels when unset, the finish's box when it cannot be reached."""
        marks = []
        for w in report["warnings"]:
            marks += [(w["code"], p["x"], p["y"]) for p in w.get("places", [])]
            if w["code"] == "unset-key-pixels":
                marks.append((w["code"], 0, 0))
            if w["code"] == "unreachable":
                finish = tuple(int(report["finishColor"][i:i + 2], 16) for i in (1, 3, 5))
                at = [(x, y) for y, row in enumerate(pixels) for x, c in enumerate(row) if c == finish and (x > 2 or y > 0)]
                if at:
                    marks.append((w["code"], min(x for x, _ in at), min(y for _, y in at)))
        return sorted(marks)

    def choose(self, name):
        checks = int(self.js("return document.documentElement.dataset.checks || 0"))
        self.driver.find_element("id", "OpenFile").send_keys(os.path.join(self.files, name))
        WebDriverWait(self.driver, 20).until(
            lambda d: int(self.js("return document.documentElement.dataset.checks || 0")) > checks)
        self.settle()

    def native(self, data, *options):
        """The native checker's text and JSON on `data` saved as labyrint.bmp."""
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "labyrint.bmp"), "wb") as f:
                f.write(data)
            text = subprocess.run([CHECK, "labyrint.bmp", *options], cwd=folder, capture_output=True, text=True).stdout
            out = subprocess.run([CHECK, "--json", "labyrint.bmp"], cwd=folder, capture_output=True, text=True).stdout
            return text, json.loads(out)[0]

    def saved(self):
        """The bytes Uložit downloads."""
        self.js("window.savedFile = null; const made = URL.createObjectURL;"
                "URL.createObjectURL = (blob) => { window.savedFile = blob; return made(blob); };")
        self.click("Save")
        WebDriverWait(self.driver, 20).until(lambda d: self.js("return window.savedFile !== null"))
        encoded = self.driver.execute_async_script(
            "const done = arguments[0]; const r = new FileReader();"
            "r.onload = () => done(r.result.slice(r.result.indexOf(',') + 1)); r.readAsDataURL(window.savedFile);")
        return base64.b64decode(encoded)

    def box(self):
        """The open message box's text, or None."""
        return self.js("const b = document.getElementById('MessageBox');"
                       "return b.open ? b.querySelector('.text').textContent : null")

    def press_ok(self):
        self.driver.find_element("css selector", "#MessageBox button").click()
        WebDriverWait(self.driver, 5).until(lambda d: self.box() is None)

    def game_pixels(self):
        """The game's picture as played, row by row."""
        w, h_, data = self.js("const p = Module.picture(); const out = [];"
                              "for (let i = 0; i < p.pixels.length; i += 4) out.push(p.pixels[i], p.pixels[i + 1], p.pixels[i + 2]);"
                              "return [p.width, p.height, out]")
        return [[tuple(data[3 * (y * w + x):3 * (y * w + x) + 3]) for x in range(w)] for y in range(h_)]

    @staticmethod
    def as_played(pixels):
        """A drawing as the game plays it: the start and finish samples in
        the wall's colour."""
        played = [list(row) for row in pixels]
        played[0][1] = played[0][2] = played[0][0]
        return [tuple(row) for row in played]

    def draw_maze(self):
        """A small maze drawn by pointer: a start, a wall from the top
        border, a finish beyond it."""
        self.new_picture(40, 30)
        self.tool("start", 3)
        self.stroke((5, 5), (6, 6))
        self.tool("pencil", 2)
        self.stroke((20, 0), (20, 20))
        self.tool("finish", 3)
        self.stroke((33, 6), (33, 7), touch=True)

    # ---- the tests

    def test_each_tool_by_mouse_and_touch_and_undo_redo_to_the_exact_pixels(self):
        self.load("edit.html")
        self.new_picture(48, 32)
        states = [self.pixels()]

        def changed_since(before):
            now = self.pixels()
            return {(x, y): now[y][x] for y in range(32) for x in range(48) if now[y][x] != before[y][x]}

        def four_connected(cells):
            cells = set(cells)
            seen, todo = set(), [next(iter(cells))]
            while todo:
                x, y = todo.pop()
                if (x, y) in seen:
                    continue
                seen.add((x, y))
                todo += [p for p in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)) if p in cells]
            return seen == cells

        steps = [
            # tool, width, points, touch, what each stroke must have written
            ("pencil", 1, [(5, 5), (15, 11)], False,
             lambda c: len(c) == 10 + 6 + 1 and four_connected(c) and set(c.values()) == {WALL}),
            ("line", 1, [(20, 4), (24, 9), (28, 14)], True,
             lambda c: len(c) == 8 + 10 + 1 and four_connected(c) and (24, 9) in c),
            ("rectangle", 2, [(30, 3), (36, 9), (40, 12)], False,
             lambda c: all(c.get(p) == WALL for p in ((35, 3), (35, 4), (30, 8), (41, 8), (35, 13)))
             and (35, 8) not in c),
            ("fill", 1, [(35, 8)], True,
             lambda c: c.get((35, 8)) == WALL and c.get((33, 6)) == WALL and (45, 20) not in c),
            ("eraser", 1, [(34, 8), (36, 8)], False,
             lambda c: c == {(34, 8): FLOOR, (35, 8): FLOOR, (36, 8): FLOOR}),
            ("start", 3, [(8, 22)], True, lambda c: c == {(x, y): START for x in (7, 8, 9) for y in (21, 22, 23)}),
            ("finish", 3, [(40, 24)], False, lambda c: len(c) == 9 and set(c.values()) == {FINISH}),
        ]
        for name, width, points, touch, written in steps:
            with self.subTest(tool=name, touch=touch):
                self.tool(name, width)
                self.stroke(*points, touch=touch)
                change = changed_since(states[-1])
                self.assertTrue(written(change), sorted(change.items()))
                states.append(self.pixels())
        colours = {c for row in states[-1] for c in row}
        self.assertEqual(colours, {WALL, START, FINISH, FLOOR}, "every pixel a key colour or the floor")
        # Undo each stroke to the state before it, then redo them all.
        for state in reversed(states[:-1]):
            self.click("Undo")
            self.settle()
            self.assertEqual(self.pixels(), state)
        self.assertFalse(self.driver.find_element("id", "Undo").is_enabled())
        for state in states[1:]:
            self.click("Redo")
            self.settle()
            self.assertEqual(self.pixels(), state)

    def test_each_finding_is_marked_where_the_checker_names_it(self):
        self.load("edit.html")
        # Drawn: a gap in the border, a start beside the finish.
        self.new_picture(48, 32)
        self.tool("eraser")
        self.stroke((47, 10), (47, 12))
        self.tool("start")
        self.stroke((10, 10))
        self.tool("finish")
        self.stroke((11, 10), touch=True)
        report = self.report()
        self.assertEqual({"outside-bypass", "start-touches-finish"} - {w["code"] for w in report["warnings"]}, set())
        self.assertEqual(self.marks(), self.expected_marks(report, self.pixels()))
        # Chosen: a corner squeeze with near colours, unset key pixels, an
        # unreachable finish; on the editor and on the checker's page alike,
        # as the native checker reports them.
        kinds = {"squeeze.bmp": {"only-through-corner-squeezes", "near-wall-colour", "near-start-colour", "near-finish-colour"},
                 "unset.bmp": {"unset-key-pixels"}, "unreachable.bmp": {"unreachable"}}
        for name, codes in kinds.items():
            with self.subTest(name=name):
                self.load("edit.html")
                self.choose(name)
                report = self.report()
                with open(os.path.join(self.files, name), "rb") as f:
                    _, native = self.native(f.read())
                self.assertEqual(report, native)
                self.assertEqual(codes - {w["code"] for w in report["warnings"]}, set())
                marks = self.marks()
                self.assertEqual(marks, self.expected_marks(report, self.pixels()))
                self.load("check.html")
                self.driver.find_element("id", "Maze").send_keys(os.path.join(self.files, name))
                WebDriverWait(self.driver, 20).until(lambda d: self.marks())
                self.assertEqual(self.marks(), marks)
        # The checker's Hrát plays its file in the game's window, and
        # Upravit there edits that file.
        self.click("Play")
        WebDriverWait(self.driver, 20).until(lambda d: "index.html#play" in d.current_url)
        h.wait_ready(self.driver)
        h.wait_opens(self.driver, 1)
        self.assertEqual(self.js("const p = Module.picture(); return [p.width, p.height]"), [20, 10])
        self.click("EditMaze")
        WebDriverWait(self.driver, 20).until(lambda d: d.current_url.endswith("/edit.html#play"))
        h.wait_ready(self.driver)
        self.settle()
        self.assertEqual(self.report()["warnings"][0]["code"], "unreachable")
        self.assertEqual(self.pixels()[5][10], WALL)

    def test_saved_as_the_native_checker_reads_it_then_played_and_edited_again(self):
        self.load("edit.html")
        self.draw_maze()
        drawn = self.pixels()
        saved = self.saved()
        self.assertEqual(saved, h.bmp24(40, 30, lambda x, y: drawn[y][x]), "the writer's 24-bit BMP")
        text, native = self.native(saved)
        self.assertEqual(self.js("return document.getElementById('Report').textContent"), text)
        self.assertEqual(self.report(), native)
        self.assertTrue(native["playable"], text)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "labyrint.bmp")
            with open(path, "wb") as f:
                f.write(saved)
            subprocess.run([CHECK, "--decoded", os.path.join(folder, "decoded.bmp"), path], capture_output=True)
            with open(os.path.join(folder, "decoded.bmp"), "rb") as f:
                self.assertEqual(f.read(), saved, "what the native checker loads, written back")
        # The route over it runs on floor, start and finish only.
        route = self.js("const c = document.getElementById('RouteLayer');"
                        "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; const out = [];"
                        "for (let i = 0; i < d.length; i += 4) if (d[i + 3]) out.push([(i / 4) % c.width, Math.floor(i / 4 / c.width)]);"
                        "return out")
        self.assertGreaterEqual(len(route), native["routeLength"])
        self.assertTrue(all(drawn[y][x] != WALL for x, y in route))

        self.click("Play")
        WebDriverWait(self.driver, 20).until(lambda d: "index.html#play" in d.current_url)
        h.wait_ready(self.driver)
        h.wait_opens(self.driver, 1)
        self.assertEqual(self.game_pixels(), [list(r) for r in self.as_played(drawn)])
        route = self.js(h.ROUTE, 0x00FF00, 0xFF0000)
        left, top = self.js("const r = document.getElementById('Image1').getBoundingClientRect(); return [r.left, r.top]")
        actions = ActionBuilder(self.driver, duration=0)
        for x, y in route[:2] + route[1:]:
            actions.pointer_action.move_to_location(int(left) + x, int(top) + y)
        actions.perform()
        self.assertEqual(self.js("return getComputedStyle(document.getElementById('Label3')).backgroundColor"), YELLOW)

        # Upravit: the drawing back, and its history with it.
        self.click("EditMaze")
        WebDriverWait(self.driver, 20).until(lambda d: d.current_url.endswith("/edit.html"))
        h.wait_ready(self.driver)
        self.settle()
        self.assertEqual(self.pixels(), drawn)
        self.click("Undo")
        self.settle()
        after_undo = self.pixels()
        self.assertTrue(all(c != FINISH for row in after_undo[1:] for c in row), "the finish stroke undone")
        self.click("Redo")
        self.settle()
        self.assertEqual(self.pixels(), drawn)

    def test_shared_by_its_address_and_bad_addresses_refused(self):
        self.load("edit.html")
        self.draw_maze()
        drawn = self.pixels()
        self.click("Share")
        WebDriverWait(self.driver, 20).until(lambda d: d.find_element("id", "Shared").is_displayed())
        game = self.driver.find_element("id", "SharedGame").get_attribute("href")
        editor = self.driver.find_element("id", "SharedEditor").get_attribute("href")
        fragment = game[game.index("#"):]
        self.assertTrue(fragment.startswith("#maze="))
        self.assertEqual(editor[editor.index("#"):], fragment)
        self.assertTrue(self.driver.current_url.endswith(fragment), "the editor's own address is the maze's")

        self.driver.get(editor)
        h.wait_ready(self.driver)
        self.settle()
        self.assertEqual(self.pixels(), drawn)

        self.driver.get(self.server.origin + "/index.html")  # a fresh page, not the same with another fragment
        self.driver.get(game)
        h.wait_ready(self.driver)
        h.wait_opens(self.driver, 1)
        shown = self.as_played(drawn)
        self.assertEqual(self.game_pixels(), [list(r) for r in shown])

        packed = fragment[len("#maze="):]
        garbage = base64.urlsafe_b64encode(zlib.compress(b"\x01\x05\x05\x01\x00\x00\x00\x00\x18")).decode().rstrip("=")
        damaged = "The maze in the address is damaged: its code is not one the page wrote. Nothing was opened."
        cases = [
            ("a character changed", packed[:10] + ("A" if packed[10] != "A" else "B") + packed[11:], damaged),
            ("cut short", packed[:len(packed) // 2], damaged),
            ("not base64url", "!!" + packed, damaged),
            ("runs short of the picture", garbage, damaged),
            ("too large", "A" * (32 * 1024 + 1),
             "The maze in the address is too large: an address carries at most 32 KB of code. Nothing was opened."),
        ]
        for name, code, text in cases:
            with self.subTest(name):
                self.js("location.hash = arguments[0]", "#maze=" + code)
                WebDriverWait(self.driver, 10).until(lambda d: self.box() is not None)
                self.assertEqual(self.box(), text)
                self.press_ok()
                self.assertEqual(self.game_pixels(), [list(r) for r in shown], "the maze open stays")

        # In the editor too, the drawing kept; a maze too large to share
        # says so and offers the file.
        self.load("edit.html")
        self.js("location.hash = arguments[0]", "#maze=" + garbage)
        WebDriverWait(self.driver, 10).until(lambda d: self.box() is not None)
        self.assertEqual(self.box(), damaged)
        self.press_ok()
        self.assertEqual(self.pixels(), drawn)
        self.choose("noise.bmp")
        self.click("Share")
        WebDriverWait(self.driver, 20).until(lambda d: self.box() is not None)
        self.assertIn("larger than 32 KB", self.box())
        self.assertIn("Uložit", self.box())
        self.press_ok()
        self.assertFalse(self.driver.find_element("id", "Shared").is_displayed())

    def test_two_fingers_pinch_to_zoom_and_take_back_the_stroke_they_began(self):
        self.load("edit.html")
        self.new_picture(48, 32, zoom=4)
        self.tool("pencil")
        before = self.pixels()
        self.js("document.getElementById('Viewport').scrollIntoView()")
        left, top = self.js("const r = document.getElementById('Drawing').getBoundingClientRect();"
                            "return [r.left, r.top]")
        actions = ActionBuilder(self.driver, duration=0)
        fingers = [actions.add_pointer_input(interaction.POINTER_TOUCH, name) for name in ("one", "two")]
        centre, apart = (int(left) + 96, int(top) + 64), [(-20, 0), (20, 0)]
        for finger, (dx, dy) in zip(fingers, apart):
            finger.create_pointer_move(duration=0, x=centre[0] + dx, y=centre[1] + dy)
        # The first finger down begins a stroke; the second makes it a pinch.
        fingers[0].create_pointer_down()
        fingers[1].create_pause(0)
        fingers[0].create_pause(0)
        fingers[1].create_pointer_down()
        for finger, (dx, dy) in zip(fingers, apart):
            finger.create_pointer_move(duration=0, x=centre[0] + 2 * dx, y=centre[1] + 2 * dy)
        for finger in fingers:
            finger.create_pointer_up(0)
        actions.perform()
        self.settle()
        self.assertEqual(self.js("return document.getElementById('Zoom').textContent"), "8×")
        self.assertEqual(self.pixels(), before, "the stroke the pinch interrupted is taken back")
        self.assertFalse(self.driver.find_element("id", "Undo").is_enabled())

    def test_a_large_picture_draws_while_the_checker_works(self):
        # 2000 x 1000: the check runs in the worker; strokes drawn meanwhile
        # are all on the picture, and the last verdict is on the last picture.
        self.load("edit.html")
        self.new_picture(2000, 1000, zoom=2)
        self.tool("pencil")
        for i in range(3):
            self.stroke((5 + 3 * i, 5), (5 + 3 * i, 60))
        report = self.report()
        self.assertEqual(report["wallPixels"], 2 * 2000 + 2 * 998 + 3 * 56)


def main():
    global CHECK
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="a build of web/")
    parser.add_argument("--check", required=True, help="the native trulimek-check")
    args, rest = parser.parse_known_args()
    h.SiteTest.build = os.path.abspath(args.build)
    CHECK = os.path.abspath(args.check)
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
