"""The plainest BMP there is, for the test and fuzz scripts: a 40-byte info
header at 72 dpi, 24 bits a pixel, rows bottom-up, each padded to whole
32-bit words; the same bytes as the game's writer gives for a 24-bit
picture (game/writer/BmpWriter.h). Files crafted to show one odd header are
written where they are used."""
import struct


def bmp24(width, height, colour):
    """The file's bytes; colour is one (r, g, b) for every pixel, or a
    function of (x, y), y down, that gives each pixel's."""
    pad = b"\0" * ((4 - width * 3 % 4) % 4)
    if callable(colour):
        rows = []
        for y in reversed(range(height)):  # the bottom row first
            row = bytearray()
            for x in range(width):
                r, g, b = colour(x, y)
                row += bytes((b, g, r))
            rows.append(bytes(row) + pad)
        pixels = b"".join(rows)
    else:
        r, g, b = colour
        pixels = (bytes((b, g, r)) * width + pad) * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels
