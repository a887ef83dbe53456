#!/usr/bin/env python3
"""Screenshots of the page's mazes beside the window, for the README: the
page as it opens, and a new maze of seed 7 opened from its address.

    /usr/bin/python3 tests/web/screenshot_mazes.py build-web/site docs
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webharness as h  # noqa: E402


def main(site, folder):
    with h.page_session(site, (1024, 700)) as (server, driver):
        driver.get(server.origin + "/index.html")
        h.wait_ready(driver)
        driver.execute_script("return Promise.all(Array.from(document.images).map((i) => i.decode()))")
        driver.save_screenshot(os.path.join(folder, "web-mazes.png"))
        driver.get(server.origin + "/index.html?maze=7&size=600x440")
        h.wait_ready(driver)
        h.wait_opens(driver, 1)
        driver.execute_script("return Promise.all(Array.from(document.images).map((i) => i.decode()))")
        driver.save_screenshot(os.path.join(folder, "web-new-maze.png"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
