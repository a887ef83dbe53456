#!/usr/bin/env python3
"""Writes the page's preview of a sample maze: a PNG of WIDTH x HEIGHT
pixels, the maze fitted inside on white, each pixel the mean of the maze's
pixels it covers, so a first visit shows the samples from a few kilobytes
and fetches a sample's file only when it is chosen.

    web/thumbnail.py MAZE.bmp OUT.png WIDTH HEIGHT

Reads the uncompressed and RLE8 variants the samples are written in (1, 4,
8 and 24 bits per pixel, either row order) and refuses any other.
"""
import struct
import sys
import zlib


def rle8_indexes(data, width, height):
    """The palette indexes of an RLE8 bitmap, rows bottom-up; what a run or a
    delta leaves untouched is index 0."""
    out = bytearray(width * height)
    x = y = i = 0
    while i + 1 < len(data):
        count, value = data[i], data[i + 1]
        i += 2
        if count:
            for _ in range(count):
                if x < width and y < height:
                    out[y * width + x] = value
                x += 1
        elif value == 0:
            x, y = 0, y + 1
        elif value == 1:
            break
        elif value == 2:
            x, y = x + data[i], y + data[i + 1]
            i += 2
        else:
            for k in range(value):
                if x < width and y < height:
                    out[y * width + x] = data[i + k]
                x += 1
            i += value + (value & 1)
    return out


def decode(path):
    """The maze as (width, height, rows of (r, g, b)), rows top-down."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM" or len(data) < 54:
        raise ValueError("%s: not a BMP" % path)
    offset, = struct.unpack_from("<I", data, 10)
    size, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    colours, = struct.unpack_from("<I", data, 46)
    if size != 40 or width <= 0 or height == 0 or (bits, compression) not in ((1, 0), (4, 0), (8, 0), (8, 1), (24, 0)):
        raise ValueError("%s: a BMP variant the previews do not read" % path)
    rows = abs(height)
    palette = []
    if bits <= 8:
        count = colours or 1 << bits
        palette = [tuple(data[54 + 4 * k:57 + 4 * k][::-1]) for k in range(count)]
    if compression == 1:
        indexes = rle8_indexes(data[offset:], width, rows)
        stored = [[palette[v] for v in indexes[y * width:(y + 1) * width]] for y in range(rows)]
    else:
        stride = (width * bits + 31) // 32 * 4
        stored = []
        for y in range(rows):
            row = data[offset + y * stride:offset + (y + 1) * stride]
            if bits == 24:
                stored.append([tuple(row[3 * x:3 * x + 3][::-1]) for x in range(width)])
            else:
                per = 8 // bits
                stored.append([palette[(row[x // per] >> (8 - bits * (x % per + 1))) & ((1 << bits) - 1)]
                               for x in range(width)])
    return width, rows, stored[::-1] if height > 0 else stored


def thumbnail(width, height, rows, out_width, out_height):
    """The maze fitted into out_width x out_height on white, by area means."""
    scale = min(out_width / width, out_height / height)
    shown_width, shown_height = max(1, round(width * scale)), max(1, round(height * scale))
    left, top = (out_width - shown_width) // 2, (out_height - shown_height) // 2
    out = [[(255, 255, 255)] * out_width for _ in range(out_height)]
    for v in range(shown_height):
        y0, y1 = v * height // shown_height, max(v * height // shown_height + 1, (v + 1) * height // shown_height)
        for u in range(shown_width):
            x0, x1 = u * width // shown_width, max(u * width // shown_width + 1, (u + 1) * width // shown_width)
            block = [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]
            out[top + v][left + u] = tuple(sum(p[c] for p in block) // len(block) for c in range(3))
    return out


def png(rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) != 5:
        print(__doc__.strip(), file=sys.stderr)
        return 64
    width, height, rows = decode(argv[1])
    with open(argv[2], "wb") as f:
        f.write(png(thumbnail(width, height, rows, int(argv[3]), int(argv[4]))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
