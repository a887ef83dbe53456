#!/usr/bin/env python3
"""Draws the game's icon: a white mouse-pointer arrow on black, in greys only.

Writes trulimek-32.png, trulimek-256.png and trulimek.svg beside this script
from one outline, so the three always show the same arrow. Standard library
only; run it again after changing the outline and commit the outputs.
"""
import os
import struct
import zlib

# The arrow on a 32 x 32 grid: tip at the upper left, tail to the lower right.
ARROW = [(6, 3), (6, 25), (11.5, 20), (15.5, 29), (19.5, 27.2), (15.6, 18.6), (23, 18.6)]
# A soft shadow, the same outline moved down and right, keeps the arrow
# readable on the black ground at small sizes.
SHADOW_OFFSET = (1.2, 1.2)
SHADOW_GREY = 0x55
EDGE_GREY = 0xA0  # the outline, one grid unit wide at 32 px


def inside(poly, x, y):
    """Even-odd rule."""
    hit = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def shrink(poly, amount):
    """The outline moved inwards by roughly `amount`, towards its centroid."""
    cx = sum(p[0] for p in poly) / len(poly)
    cy = sum(p[1] for p in poly) / len(poly)
    out = []
    for x, y in poly:
        dx, dy = x - cx, y - cy
        d = (dx * dx + dy * dy) ** 0.5
        out.append((x - dx / d * amount, y - dy / d * amount))
    return out


def render(size, samples):
    scale = size / 32.0
    inner = shrink(ARROW, 1.0)
    shadow = [(x + SHADOW_OFFSET[0], y + SHADOW_OFFSET[1]) for x, y in ARROW]
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            total = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / scale
                    y = (py + (sy + 0.5) / samples) / scale
                    if inside(inner, x, y):
                        total += 0xFF
                    elif inside(ARROW, x, y):
                        total += EDGE_GREY
                    elif inside(shadow, x, y):
                        total += SHADOW_GREY
            grey = round(total / (samples * samples))
            row += bytes((grey, grey, grey))
        rows.append(bytes(row))
    return rows


def png(size, rows):
    """An 8-bit RGB PNG: no palette, no alpha, every pixel opaque."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def svg():
    def points(poly, dx=0.0, dy=0.0):
        return " ".join(f"{x + dx:g},{y + dy:g}" for x, y in poly)

    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">\n'
        '  <rect width="32" height="32" fill="#000000"/>\n'
        f'  <polygon points="{points(ARROW, *SHADOW_OFFSET)}" fill="#{SHADOW_GREY:02x}{SHADOW_GREY:02x}{SHADOW_GREY:02x}"/>\n'
        f'  <polygon points="{points(ARROW)}" fill="#ffffff" stroke="#{EDGE_GREY:02x}{EDGE_GREY:02x}{EDGE_GREY:02x}"'
        ' stroke-width="1" stroke-linejoin="miter"/>\n'
        '</svg>\n')


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for size, samples in ((32, 8), (256, 3)):
        with open(os.path.join(here, f"trulimek-{size}.png"), "wb") as f:
            f.write(png(size, render(size, samples)))
    with open(os.path.join(here, "trulimek.svg"), "w", encoding="utf-8") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
