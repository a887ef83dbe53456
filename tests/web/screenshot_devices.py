#!/usr/bin/env python3
"""Screenshots of the page on Chromium's phone and tablet emulation, sample
06 opened and a run going on, touched along by a finger:

    /usr/bin/python3 tests/web/screenshot_devices.py build-web/site docs/
      -> docs/web-phone.png (390 x 844, three device pixels per CSS pixel),
         docs/web-tablet.png (820 x 1180, two), both upright
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webharness as h  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCREENS = {"web-phone.png": (390, 844, 3), "web-tablet.png": (820, 1180, 2)}


def touch(driver, kind, x, y):
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [{"x": x, "y": y, "id": 1}]})


def main(site, folder):
    maze = os.path.abspath(os.path.join(ROOT, "mazes", "06-labyrinth.bmp"))
    with h.SiteServer(site) as server:
        for name, (width, height, dpr) in SCREENS.items():
            driver = h.chromium()
            try:
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                       {"width": width, "height": height, "deviceScaleFactor": dpr, "mobile": True})
                driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
                driver.get(server.origin + "/index.html")
                h.wait_ready(driver)
                driver.find_element("id", "OpenDialog1").send_keys(maze)
                h.wait_opens(driver, 1)
                # A finger lands on the start and moves a few pixels right.
                left, top, scale, x, y = driver.execute_script(
                    "const r = document.getElementById('Image1').getBoundingClientRect();"
                    "const p = Module.picture(), d = p.pixels;"
                    "for (let i = 0; i < d.length; i += 4)"
                    "    if (d[i] === 0 && d[i + 1] === 255 && d[i + 2] === 0) {"
                    "        const at = i / 4;"
                    "        return [r.left, r.top, r.width / p.width, at % p.width + 1, Math.floor(at / p.width) + 1]; }")
                touch(driver, "touchStart", left + (x + 0.5) * scale, top + (y + 0.5) * scale)
                for step in range(1, 4):
                    touch(driver, "touchMove", left + (x + 0.5 + 3 * step) * scale, top + (y + 0.5) * scale)
                driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
                time.sleep(1.25)
                driver.save_screenshot(os.path.join(folder, name))
            finally:
                h.quit(driver)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
