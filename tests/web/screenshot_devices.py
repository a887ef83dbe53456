#!/usr/bin/env python3
"""Screenshots of the page on Chromium's phone and tablet emulation, a maze
opened and a run going on, touched along by a finger:

    /usr/bin/python3 tests/web/screenshot_devices.py build-web/site docs/
      -> docs/web-phone.png (390 x 844, three device pixels per CSS pixel),
         docs/web-tablet.png (820 x 1180, two), both upright, sample 06;
         docs/web-phone-new-maze.png, the phone with a new maze (seed 7) as
         "Nový labyrint" makes one there
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webharness as h  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# Each screenshot: its screen, and the address it opens (None: sample 06,
# chosen through the Open button).
SHOTS = {"web-phone.png": ((390, 844, 3), None), "web-tablet.png": ((820, 1180, 2), None),
         "web-phone-new-maze.png": ((390, 844, 3), "?maze=7&size=372x773&corridor=24")}


def touch(driver, kind, x, y):
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [{"x": x, "y": y, "id": 1}]})


def main(site, folder):
    maze = os.path.abspath(os.path.join(ROOT, "mazes", "06-labyrinth.bmp"))
    with h.SiteServer(site) as server:
        for name, ((width, height, dpr), address) in SHOTS.items():
            driver = h.chromium()
            try:
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                       {"width": width, "height": height, "deviceScaleFactor": dpr, "mobile": True})
                driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
                driver.get(server.origin + "/index.html" + (address or ""))
                h.wait_ready(driver)
                if not address:
                    driver.find_element("id", "OpenDialog1").send_keys(maze)
                h.wait_opens(driver, 1)
                # A finger lands on the start and follows the shortest route
                # out of it for a few pixels.
                left, top, scale = driver.execute_script(
                    "const r = document.getElementById('Image1').getBoundingClientRect();"
                    "return [r.left, r.top, r.width / Module.picture().width]")
                route = driver.execute_script(h.ROUTE, 0x00FF00, 0xFF0000)
                for i, (x, y) in enumerate(route[:30]):
                    touch(driver, "touchStart" if i == 0 else "touchMove",
                          left + (x + 0.5) * scale, top + (y + 0.5) * scale)
                driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
                time.sleep(1.25)
                driver.save_screenshot(os.path.join(folder, name))
            finally:
                h.quit(driver)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
