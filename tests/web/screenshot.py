#!/usr/bin/env python3
"""A screenshot of the page in headless Chromium, a run going on the
end-to-end test's maze, for the README:

    /usr/bin/python3 tests/web/screenshot.py build-web/site docs/web-screenshot.png
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webharness as h  # noqa: E402

from selenium.webdriver.common.actions.action_builder import ActionBuilder  # noqa: E402


def main(site, out):
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as folder, h.SiteServer(site) as server:
        maze = os.path.join(folder, "maze.bmp")
        subprocess.run([sys.executable, os.path.join(here, "..", "ui", "make_maze.py"), maze], check=True)
        driver = h.chromium()
        try:
            driver.set_window_size(640, 480)
            driver.get(server.origin + "/index.html")
            h.wait_ready(driver)
            driver.find_element("id", "OpenDialog1").send_keys(maze)
            h.wait_opens(driver, 1)
            left, top = driver.execute_script(
                "const r = document.getElementById('Image1').getBoundingClientRect(); return [r.left, r.top]")
            actions = ActionBuilder(driver, duration=0)
            for x, y in ((40, 100), (80, 100), (120, 160), (140, 170)):
                actions.pointer_action.move_to_location(int(left) + x, int(top) + y)
            actions.perform()
            time.sleep(1.25)
            driver.save_screenshot(out)
            # The window and the page's margin round it.
            width, height = driver.execute_script(
                "const r = document.getElementById('Form1').getBoundingClientRect();"
                "return [Math.ceil(r.right + r.left), Math.ceil(r.bottom + r.top)]")
            subprocess.run(["convert", out, "-crop", "%dx%d+0+0" % (width, height), "+repage", out], check=True)
        finally:
            h.quit(driver)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
