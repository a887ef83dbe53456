#!/usr/bin/env python3
"""Prints a Windows shortcut's (.lnk) target, working folder and arguments,
one a line (empty when the shortcut has none), as the shell follows it:
the target from the link information's local base path.
    shortcut.py FILE.lnk
"""
import struct
import sys

data = open(sys.argv[1], "rb").read()
if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
    sys.exit(f"{sys.argv[1]}: no shell link")
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x1:  # the item ID list
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = ""
if flags & 0x2:  # the link information
    size, _, info_flags, _, base = struct.unpack_from("<5I", data, at)
    if info_flags & 0x1:
        end = data.index(b"\0", at + base)
        target = data[at + base:end].decode("mbcs" if sys.platform == "win32" else "latin-1")
    at += size
unicode = bool(flags & 0x80)
strings = {}
for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "folder"), (0x20, "arguments"), (0x40, "icon")):
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        length = count * 2 if unicode else count
        raw = data[at + 2:at + 2 + length]
        strings[name] = raw.decode("utf-16-le" if unicode else "latin-1")
        at += 2 + length
print(target)
print(strings.get("folder", ""))
print(strings.get("arguments", ""))
