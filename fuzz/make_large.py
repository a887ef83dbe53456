#!/usr/bin/env python3
"""Writes the large sparse icons and metafiles of the loader's table into a
folder: 3 and 4 GiB each, almost all hole, so a few kilobytes on disk. Too
large for the fuzzer's corpus; for measuring by hand and for the fuzzer's
large-file mode to start from their headers (each file's first kilobytes
with the size in their last four bytes: --heads).

    fuzz/make_large.py OUT_DIR [--heads]
"""
import os
import struct
import sys
from pathlib import Path

GiB = 1 << 30


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def blue_image():
    """A 16 x 16 32-bit DIB of one blue, with its mask: 1128 bytes."""
    header = u32(40) + u32(16) + u32(32) + struct.pack("<HH", 1, 32) + bytes(24)
    return header + b"\xff\x00\x00\xff" * 256 + bytes(64)


def directory(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    for offset, size in images:
        out += bytes([16, 16, 0, 0]) + struct.pack("<HH", 1, 32) + u32(size) + u32(offset)
    return out


def files():
    image = blue_image()
    os2 = u32(12) + image[4:]
    n = len(image)
    emf = bytearray(88)
    emf[0:8] = u32(1) + u32(88)
    emf[32:40] = u32(2540) + u32(2540)
    emf[40:44] = u32(0x464D4520)
    placeable = bytearray(struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 300, 150, 96, 0))
    checksum = 0
    for i in range(0, 20, 2):
        checksum ^= placeable[i] | placeable[i + 1] << 8
    wmf = bytes(placeable) + struct.pack("<H", checksum) + bytes(
        [1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0])
    for name, size in (("icon-3g.ico", 3 * GiB), ("icon-4g.ico", 4 * GiB)):
        last = size - n
        yield name, size, [(0, directory([(38, n), (last, n)])), (38, image), (last, image)]
    last = 4 * GiB - n
    yield "icon-4g-bad-first.ico", 4 * GiB, [(0, directory([(38, n), (last, n)])), (38, os2), (last, image)]
    yield "icon-3g-first-image.ico", 3 * GiB, [(0, directory([(22, 3 * GiB - 22)])), (22, image)]
    yield "metafile-4g.emf", 4 * GiB, [(0, bytes(emf))]
    yield "metafile-4g.wmf", 4 * GiB, [(0, wmf)]


def main(out, heads):
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    for name, size, pieces in files():
        if heads:
            # What lies within the first 4 KiB, and the size to extend it to.
            head = bytearray(max(o + len(b) for o, b in pieces if o < 4096))
            for offset, data in pieces:
                if offset < 4096:
                    head[offset:offset + len(data)] = data
            (out / ("large-" + name)).write_bytes(bytes(head) + u32(size - 1))
            continue
        with open(out / name, "wb") as f:
            for offset, data in pieces:
                f.seek(offset)
                f.write(data)
            f.truncate(size)
        if os.stat(out / name).st_blocks * 512 > 64 << 20:
            print("%s: not sparse here" % name, file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--heads"):
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(64)
    sys.exit(main(sys.argv[1], len(sys.argv) == 3))
