#!/usr/bin/env python3
"""Writes a small maze as a 24-bit BMP, for the end-to-end test and the screenshot.

320 x 200 pixels: key pixels black (wall), lime (start), red (finish) at the
start of the top row; a lime start field on the left, a red finish field on
the right, a black wall column between them that stops 50 pixels above the
bottom, so the way round goes under it. White elsewhere.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bmp import bmp24  # noqa: E402

WIDTH, HEIGHT = 320, 200
BLACK, WHITE, LIME, RED = (0, 0, 0), (255, 255, 255), (0, 255, 0), (255, 0, 0)

# (x0, y0, x1, y1) inclusive, in picture coordinates (y down).
START = (20, 70, 70, 130)
FINISH = (250, 70, 300, 130)
WALL = (150, 0, 165, 149)


def colour(x, y):
    if y == 0 and x < 3:
        return (BLACK, LIME, RED)[x]

    def inside(r):
        return r[0] <= x <= r[2] and r[1] <= y <= r[3]

    if inside(WALL):
        return BLACK
    if inside(START):
        return LIME
    if inside(FINISH):
        return RED
    return WHITE


def main(path):
    with open(path, "wb") as f:
        f.write(bmp24(WIDTH, HEIGHT, colour))


if __name__ == "__main__":
    main(sys.argv[1])
