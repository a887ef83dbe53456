#!/usr/bin/env python3
"""Writes small seed pictures for the decoder's fuzzer into a folder.

One file for each kind of header, depth and compression the bitmap reader
knows, and icons and metafiles of each kind the other readers know, all a few
pixels in size, so the fuzzer starts with every path open. Standard library
only; the same files each time.

    fuzz/make_seeds.py OUT_DIR
"""
import struct
import sys
import zlib
from pathlib import Path

W, H = 5, 3  # odd width: rows need padding at every depth


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def rows(bits, width=W, height=H):
    """Pixel rows of a pattern at a depth, each padded to 32 bits."""
    stride = (width * bits + 31) // 32 * 4
    out = b""
    for y in range(height):
        row = bytearray(stride)
        for x in range(width):
            v = (x + 2 * y) % (1 << min(bits, 8))
            if bits < 8:
                shift = 8 - bits * (x % (8 // bits) + 1)
                row[x * bits // 8] |= v << shift
            elif bits == 8:
                row[x] = v
            else:
                n = bits // 8
                row[x * n:x * n + n] = bytes((37 * x + 91 * y + 13 * i) & 0xFF for i in range(n))
        out += bytes(row)
    return out


def palette(count, entry=4):
    out = b""
    for i in range(count):
        rgb = bytes(((i * 67) & 0xFF, (i * 131) & 0xFF, (i * 29) & 0xFF))
        out += rgb + (b"\0" if entry == 4 else b"")
    return out


def bmp(info, extra, pixels):
    """A file header in front of an info header, masks or palette, and pixels."""
    offset = 14 + len(info) + len(extra)
    return b"BM" + u32(offset + len(pixels)) + u32(0) + u32(offset) + info + extra + pixels


def info_header(size, bits, compression=0, colors=0, width=W, height=H, masks=()):
    body = struct.pack("<iiHHIIiiII", width, height, 1, bits, compression, 0, 2835, 2835, colors, 0)
    for m in masks:
        body += u32(m)
    body = body[:size - 4].ljust(size - 4, b"\0")
    return u32(size) + body


def bitmaps():
    seeds = {}
    for bits in (1, 2, 4, 8):
        seeds[f"bmp-{bits}bit.bmp"] = bmp(info_header(40, bits), palette(1 << bits), rows(bits))
    seeds["bmp-8bit-short-palette.bmp"] = bmp(info_header(40, 8, colors=6), palette(6), rows(8))
    for bits in (16, 24, 32):
        seeds[f"bmp-{bits}bit.bmp"] = bmp(info_header(40, bits), b"", rows(bits))
    seeds["bmp-24bit-top-down.bmp"] = bmp(info_header(40, 24, height=-H), b"", rows(24))
    seeds["bmp-16bit-565.bmp"] = bmp(info_header(40, 16, 3), u32(0xF800) + u32(0x07E0) + u32(0x001F), rows(16))
    seeds["bmp-32bit-fields-v5.bmp"] = bmp(
        info_header(124, 32, 3, masks=(0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000)), b"", rows(32))
    seeds["bmp-32bit-alpha-fields.bmp"] = bmp(
        info_header(40, 32, 6), u32(0xFF0000) + u32(0xFF00) + u32(0xFF) + u32(0xFF000000), rows(32))
    seeds["bmp-16bit-fields-v4.bmp"] = bmp(info_header(108, 16, 3, masks=(0x7C00, 0x03E0, 0x001F, 0)), b"",
                                           rows(16))
    for size in (52, 56, 64):
        seeds[f"bmp-header-{size}.bmp"] = bmp(info_header(size, 8), palette(256), rows(8))
    seeds["bmp-os2-short-header.bmp"] = bmp(info_header(16, 24), b"", rows(24))
    os2 = u32(12) + struct.pack("<HHHH", W, H, 1, 8)
    seeds["bmp-os2-v1.bmp"] = bmp(os2, palette(256, 3), rows(8))

    # RLE8: a run, an absolute stretch, a delta, end of line, end of bitmap.
    rle8 = bytes([3, 1, 0, 3, 4, 5, 6, 0, 0, 0]) + bytes([0, 2, 1, 1, 2, 7, 0, 0]) + bytes([5, 9, 0, 1])
    seeds["bmp-rle8.bmp"] = bmp(info_header(40, 8, 1, colors=16), palette(16), rle8)
    rle4 = bytes([5, 0x12, 0, 0]) + bytes([0, 5, 0x34, 0x56, 0x70, 0]) + bytes([0, 0, 0, 2, 2, 0, 0, 1])
    seeds["bmp-rle4.bmp"] = bmp(info_header(40, 4, 2, colors=16), palette(16), rle4)
    seeds["bmp-rle8-cut-short.bmp"] = bmp(info_header(40, 8, 1), palette(256), bytes([5, 1, 0, 0]))
    return seeds


def dib_image(side):
    """An icon's DIB: a 40-byte header of twice the height, 32-bit colours and a mask."""
    header = u32(40) + struct.pack("<iiHHIIiiII", side, 2 * side, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + bytes(side * side * 4) + bytes(((side + 31) // 32 * 4) * side)


def png_image(side):
    def chunk(kind, data):
        return u32(0)[:0] + struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + bytes(side * 4) for _ in range(side))
    ihdr = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def icon(images):
    out = u16(0) + u16(1) + u16(len(images))
    offset = 6 + 16 * len(images)
    for side, data in images:
        out += bytes([side & 0xFF, side & 0xFF, 0, 0]) + u16(1) + u16(32) + u32(len(data)) + u32(offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def wmf_body():
    # The 18-byte header (type 1, 9 words), then the closing record.
    return u16(1) + u16(9) + u16(0x0300) + u32(12) + u16(0) + u32(3) + u16(0) + u32(3) + u16(0)


def placeable(box, per_inch):
    head = u32(0x9AC6CDD7) + u16(0) + b"".join(u16(v) for v in box) + u16(per_inch) + u32(0)
    checksum = 0
    for i in range(0, 20, 2):
        checksum ^= struct.unpack_from("<H", head, i)[0]
    return head + u16(checksum) + wmf_body()


def emf(frame):
    header = u32(1) + u32(108) + b"".join(u32(v) for v in (0, 0, 100, 100)) + b"".join(u32(v) for v in frame)
    header += u32(0x464D4520) + u32(0x10000) + u32(108 + 20) + u32(2) + u16(0) + u16(0)
    header += u32(0) + u32(0) + u32(0) + struct.pack("<ii", 1920, 1080) + struct.pack("<ii", 508, 285)
    header = header.ljust(108, b"\0")
    eof = u32(14) + u32(20) + u32(0) + u32(16) + u32(20)
    return header + eof


def others():
    return {
        "ico-dib.ico": icon([(16, dib_image(16))]),
        "ico-two-images.ico": icon([(8, dib_image(8)), (0, png_image(4))]),
        "ico-png.ico": icon([(0, png_image(2))]),
        "wmf-placeable.wmf": placeable((0, 0, 1440, 720), 1440),
        "wmf-standard.wmf": wmf_body(),
        "emf-frame.emf": emf((0, 0, 2540, 1270)),
    }


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, data in {**bitmaps(), **others()}.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
