#!/usr/bin/env python3
"""A screenshot of the editor's page in headless Chromium for the README: a
maze drawn by pointer, its route and a finding marked, the checker's report
below:

    /usr/bin/python3 tests/web/screenshot_editor.py build-web/site docs/web-editor.png
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webharness as h  # noqa: E402

from selenium.webdriver.common.actions.action_builder import ActionBuilder  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

ZOOM = 5
# Strokes as (tool, brush width, picture pixels from press to release).
STROKES = [
    ("rectangle", 2, [(30, 0), (30, 50)]),
    ("line", 2, [(60, 20), (60, 79)]),
    ("line", 2, [(90, 0), (90, 55)]),
    ("pencil", 3, [(30, 50), (45, 62), (52, 62)]),
    ("start", 6, [(10, 65), (14, 68)]),
    ("finish", 6, [(108, 12), (112, 14)]),
    ("eraser", 1, [(119, 40), (119, 44)]),
]


def main(site, out):
    with h.page_session(site, (1100, 1000)) as (server, driver):
        driver.get(server.origin + "/edit.html")
        h.wait_ready(driver)
        js = driver.execute_script
        for field, value in (("NewWidth", 120), ("NewHeight", 80)):
            driver.find_element("id", field).clear()
            driver.find_element("id", field).send_keys(str(value))
        driver.find_element("id", "NewPicture").click()
        while js("return parseInt(document.getElementById('Zoom').textContent)") != ZOOM:
            driver.find_element("id", "ZoomOut" if js("return parseInt(document.getElementById('Zoom').textContent)") > ZOOM
                                else "ZoomIn").click()
        for tool, width, points in STROKES:
            driver.find_element("css selector", "input[name=tool][value=%s]" % tool).click()
            driver.find_element("id", "BrushWidth").clear()
            driver.find_element("id", "BrushWidth").send_keys(str(width))
            left, top = js("const r = document.getElementById('Drawing').getBoundingClientRect(); return [r.left, r.top]")
            actions = ActionBuilder(driver, duration=0)
            for i, (x, y) in enumerate(points):
                actions.pointer_action.move_to_location(int(left) + x * ZOOM + 2, int(top) + y * ZOOM + 2)
                if i == 0:
                    actions.pointer_action.pointer_down()
            actions.pointer_action.pointer_up()
            actions.perform()
        WebDriverWait(driver, 20).until(lambda d: not js("return document.documentElement.dataset.checking"))
        driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
        js("window.scrollTo(0, 0)")
        driver.save_screenshot(out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
