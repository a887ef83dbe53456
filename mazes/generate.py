#!/usr/bin/env python3
"""Writes the sample mazes beside this script, the same files on every run.

    python3 mazes/generate.py                 # the samples, into mazes/
    python3 mazes/generate.py --out DIR       # the samples, elsewhere
    python3 mazes/generate.py --big 8192 OUT  # one large maze, for timing

Standard library only; the BMP files are written here byte by byte. Every
maze has a closed wall border and its key pixels in the top row: (0,0) the
wall colour, (1,0) the start colour, (2,0) the finish colour, or all three
the wall colour for the green start and red finish the game falls back to.
"""

import argparse
import os
import random
import struct
from collections import deque

GREEN = (0, 255, 0)
RED = (255, 0, 0)

# Palette slots every picture shares.
WALL, FLOOR, START, FINISH = 0, 1, 2, 3


class Image:
    """A palette picture: rows of palette indices, top row first."""

    def __init__(self, width, height, palette):
        self.width = width
        self.height = height
        self.palette = palette
        self.rows = [bytearray(width) for _ in range(height)]


# Mazes on a grid of cells. right[j][i] opens the wall between cell (i, j)
# and (i + 1, j); down[j][i] the wall between (i, j) and (i, j + 1).

class Grid:
    def __init__(self, cols, rows):
        self.cols = cols
        self.rows = rows
        self.right = [[False] * cols for _ in range(rows)]
        self.down = [[False] * cols for _ in range(rows)]

    def open(self, a, b):
        (i, j), (k, l) = sorted([a, b])
        if j == l:
            self.right[j][i] = True
        else:
            self.down[j][i] = True

    def neighbours(self, i, j):
        for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            k, l = i + di, j + dj
            if 0 <= k < self.cols and 0 <= l < self.rows:
                yield k, l

    def passages(self, i, j):
        if i + 1 < self.cols and self.right[j][i]:
            yield i + 1, j
        if i > 0 and self.right[j][i - 1]:
            yield i - 1, j
        if j + 1 < self.rows and self.down[j][i]:
            yield i, j + 1
        if j > 0 and self.down[j - 1][i]:
            yield i, j - 1

    def farthest(self, start):
        """The cell the longest way from start along the passages."""
        dist = {start: 0}
        queue = deque([start])
        last = start
        while queue:
            last = queue.popleft()
            for n in self.passages(*last):
                if n not in dist:
                    dist[n] = dist[last] + 1
                    queue.append(n)
        return last


def backtracker(cols, rows, rng):
    """Long winding corridors with few branches: the hard kind."""
    g = Grid(cols, rows)
    seen = bytearray(cols * rows)
    seen[0] = 1
    stack = [(0, 0)]
    while stack:
        i, j = stack[-1]
        fresh = [(k, l) for k, l in g.neighbours(i, j) if not seen[l * cols + k]]
        if not fresh:
            stack.pop()
            continue
        k, l = rng.choice(fresh)
        seen[l * cols + k] = 1
        g.open((i, j), (k, l))
        stack.append((k, l))
    return g


def prim(cols, rows, rng):
    """Many short dead ends branching off everywhere."""
    g = Grid(cols, rows)
    inside = {(0, 0)}
    frontier = [((0, 0), n) for n in g.neighbours(0, 0)]
    while frontier:
        a, b = frontier.pop(rng.randrange(len(frontier)))
        if b in inside:
            continue
        inside.add(b)
        g.open(a, b)
        frontier.extend((b, n) for n in g.neighbours(*b) if n not in inside)
    return g


def spiral(cols, rows):
    """One corridor winding from the outer corner to the middle."""
    g = Grid(cols, rows)
    left, top, right, bottom = 0, 0, cols - 1, rows - 1
    order = []
    while left <= right and top <= bottom:
        order += [(i, top) for i in range(left, right + 1)]
        order += [(right, j) for j in range(top + 1, bottom + 1)]
        if top < bottom:
            order += [(i, bottom) for i in range(right - 1, left - 1, -1)]
        if left < right:
            order += [(left, j) for j in range(bottom - 1, top, -1)]
        left, top, right, bottom = left + 1, top + 1, right - 1, bottom - 1
    for a, b in zip(order, order[1:]):
        g.open(a, b)
    return g, order[0], order[-1]


def render(grid, widths, heights, wall, palette, start, finish, keys=True):
    """Draws a grid maze with cells of the given widths and heights and walls
    `wall` pixels thick. Rows repeat within a band of cells, so each band is
    built once: that keeps large mazes quick."""
    width = sum(widths) + wall * (grid.cols + 1)
    height = sum(heights) + wall * (grid.rows + 1)
    img = Image(width, height, palette)
    w = bytes([WALL]) * wall

    def interior(j):
        parts = [w]
        for i in range(grid.cols):
            fill = START if (i, j) == start else FINISH if (i, j) == finish else FLOOR
            parts.append(bytes([fill]) * widths[i])
            open_right = i + 1 < grid.cols and grid.right[j][i]
            parts.append(bytes([FLOOR]) * wall if open_right else w)
        return b"".join(parts)

    def band(j):
        """The wall band above cell row j (j == rows: the bottom border)."""
        parts = [w]
        for i in range(grid.cols):
            opened = 0 < j < grid.rows and grid.down[j - 1][i]
            parts.append(bytes([FLOOR if opened else WALL]) * widths[i])
            parts.append(w)
        return b"".join(parts)

    y = 0
    for j in range(grid.rows + 1):
        line = band(j)
        for _ in range(wall):
            img.rows[y][:] = line
            y += 1
        if j < grid.rows:
            line = interior(j)
            for _ in range(heights[j]):
                img.rows[y][:] = line
                y += 1
    if keys:
        set_keys(img)
    return img


def set_keys(img):
    img.rows[0][0] = WALL
    img.rows[0][1] = START
    img.rows[0][2] = FINISH


def render_diagonal(grid, cell, wall, palette, start, finish):
    """A grid maze turned by 45 degrees: every passage runs diagonally. A
    wall is at least `wall` steps thick along both diagonals, so the pointer
    cannot slip through it corner to corner."""
    pitch = cell + wall
    span_u = grid.cols * pitch + wall
    span_v = grid.rows * pitch + wall
    margin = 4
    size = (span_u + span_v) // 2 + 2 * margin + 1
    img = Image(size, size, palette)
    for y in range(size):
        row = img.rows[y]
        for x in range(size):
            u = x + y - span_v // 2 - 2 * margin
            v = x - y + span_v // 2
            row[x] = diagonal_cell(grid, u, v, pitch, wall, span_u, span_v, start, finish)
    set_keys(img)
    return img


def diagonal_cell(grid, u, v, pitch, wall, span_u, span_v, start, finish):
    if not (0 <= u < span_u and 0 <= v < span_v):
        return WALL
    i, lu = divmod(u, pitch)
    j, lv = divmod(v, pitch)
    if i >= grid.cols or j >= grid.rows:
        return WALL
    in_u_wall = lu < wall
    in_v_wall = lv < wall
    if in_u_wall and in_v_wall:
        return WALL
    if in_u_wall:
        return FLOOR if i > 0 and grid.right[j][i - 1] else WALL
    if in_v_wall:
        return FLOOR if j > 0 and grid.down[j - 1][i] else WALL
    if (i, j) == start:
        return START
    if (i, j) == finish:
        return FINISH
    return FLOOR


# BMP files: a 14-byte file header and a 40-byte BITMAPINFOHEADER.

def bmp(path, img, bits, compression=0, top_down=False):
    stored = list(reversed(img.rows)) if not top_down else img.rows
    if bits == 24:
        table = b""
        pixels = b"".join(pad(bgr_row(img.palette, r)) for r in stored)
    else:
        table = b"".join(bytes([b, g, r, 0]) for r, g, b in img.palette)
        if compression == 1:
            pixels = rle8(stored)
        elif bits == 8:
            pixels = b"".join(pad(bytes(r)) for r in stored)
        elif bits == 4:
            pixels = b"".join(pad(nibbles(r)) for r in stored)
        else:
            raise ValueError(bits)
    colours = 0 if bits == 24 else len(img.palette)
    offset = 14 + 40 + len(table)
    height = -img.height if top_down else img.height
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, img.width, height, 1, bits, compression, len(pixels),
                       2835, 2835, colours, 0)
    with open(path, "wb") as f:
        f.write(header + info + table + pixels)


def pad(row):
    return row + b"\0" * (-len(row) % 4)


def bgr_row(palette, row):
    out = bytearray(3 * len(row))
    for channel, slot in ((2, 0), (1, 1), (0, 2)):
        lookup = bytes(palette[k][channel] if k < len(palette) else 0 for k in range(256))
        out[slot::3] = bytes(row).translate(lookup)
    return bytes(out)


def nibbles(row):
    if len(row) % 2:
        row = row + b"\0"
    high = int.from_bytes(bytes(row[0::2]), "big") << 4
    low = int.from_bytes(bytes(row[1::2]), "big")
    return (high | low).to_bytes(len(row) // 2, "big")


def rle8(rows):
    """Encoded runs only (a count and an index), each row closed by an
    end-of-line, the picture by an end-of-bitmap."""
    out = bytearray()
    for n, row in enumerate(rows):
        x = 0
        while x < len(row):
            run = 1
            while x + run < len(row) and run < 255 and row[x + run] == row[x]:
                run += 1
            out += bytes([run, row[x]])
            x += run
        out += b"\0\1" if n == len(rows) - 1 else b"\0\0"
    return bytes(out)


# The samples, from easy to hard.

def samples(folder):
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20261220)

    # Wide corridors, a few turns, black on white.
    g = backtracker(5, 4, rng)
    img = render(g, [40] * 5, [36] * 4, 8, [(0, 0, 0), (255, 255, 255), GREEN, RED], (0, 0), (4, 3))
    bmp(os.path.join(folder, "01-first-steps.bmp"), img, 24)

    # All three key pixels navy: the game's green start and red finish.
    g = prim(10, 7, rng)
    img = render(g, [24] * 10, [24] * 7, 6, [(0, 0, 128), (235, 235, 225), GREEN, RED], (0, 0), (9, 6),
                 keys=False)
    bmp(os.path.join(folder, "02-green-and-red.bmp"), img, 8)

    # One long corridor spiralling inwards.
    g, first, last = spiral(9, 9)
    img = render(g, [36] * 9, [36] * 9, 8, [(0, 0, 0), (255, 255, 240), (255, 160, 0), (0, 0, 255)],
                 first, last)
    bmp(os.path.join(folder, "03-spiral.bmp"), img, 8, compression=1)

    # Passages on the diagonals.
    g = backtracker(13, 13, rng)
    img = render_diagonal(g, 26, 8, [(90, 50, 20), (250, 240, 210), GREEN, RED], (0, 0), g.farthest((0, 0)))
    bmp(os.path.join(folder, "04-diagonal.bmp"), img, 4)

    # Coloured walls; corridors from 8 to 40 pixels wide.
    cols, rows = 28, 18
    widths = [rng.choice((8, 12, 16, 24, 40)) for _ in range(cols)]
    heights = [rng.choice((8, 12, 16, 24, 40)) for _ in range(rows)]
    g = backtracker(cols, rows, rng)
    img = render(g, widths, heights, 5, [(0, 110, 130), (255, 255, 255), (255, 200, 0), (200, 0, 200)],
                 (0, 0), g.farthest((0, 0)))
    bmp(os.path.join(folder, "05-coloured-walls.bmp"), img, 24, top_down=True)

    # Narrow and long: three-pixel corridors over 1200 pixels. No taller, so
    # that the game's window (the maze, a 25-pixel strip and a frame of 6 x
    # 25) fits a 1366 x 768 screen.
    g = backtracker(133, 79, rng)
    img = render(g, [6] * 133, [6] * 79, 3, [(20, 20, 20), (250, 250, 250), GREEN, RED], (0, 0),
                 g.farthest((0, 0)))
    bmp(os.path.join(folder, "06-labyrinth.bmp"), img, 8, compression=1)


def big(size, path):
    """A large maze with 5-pixel corridors and 3-pixel walls, `size` pixels
    square, 8 bits per pixel."""
    rng = random.Random(size)
    cells = (size - 3) // 8
    widths = [5] * cells
    widths[-1] += size - (cells * 8 + 3)
    g = backtracker(cells, cells, rng)
    img = render(g, widths, list(widths), 3, [(0, 0, 0), (255, 255, 255), GREEN, RED], (0, 0),
                 (cells - 1, cells - 1))
    bmp(path, img, 8)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--big", nargs=2, metavar=("SIZE", "OUT"), help="write one large square maze")
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)),
                        help="folder for the samples (default: beside this script)")
    args = parser.parse_args()
    if args.big:
        big(int(args.big[0]), args.big[1])
    else:
        samples(args.out)


if __name__ == "__main__":
    main()
