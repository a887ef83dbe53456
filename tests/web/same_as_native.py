#!/usr/bin/env python3
"""The checker compiled to WebAssembly, under Node, against the native one on
every picture of the public BMP suite: the same report, the same exit status,
and the same decoded picture, byte for byte. So the readers, their messages
and the key colours are the desktop's in the browser too.

    same_as_native.py NATIVE-CHECK WASM-CHECK-JS NODE SUITE

Exit status 77 (a skip) when the suite is not there.
"""
import os
import subprocess
import sys
import tempfile


def run(command, out):
    r = subprocess.run(command + ["--json", "--decoded", out], capture_output=True, timeout=120)
    decoded = open(out, "rb").read() if os.path.exists(out) else None
    return r.returncode, r.stdout, r.stderr, decoded


def main(native, wasm, node, suite):
    if not os.path.isdir(suite):
        print("skipped: no BMP suite at %s" % suite)
        return 77
    pictures = sorted(os.path.join(folder, name) for folder, _, names in os.walk(suite)
                      for name in names if name.lower().endswith(".bmp"))
    if not pictures:
        print("no pictures in %s" % suite, file=sys.stderr)
        return 1
    differ = []
    with tempfile.TemporaryDirectory() as scratch:
        for picture in pictures:
            a = run([native, picture], os.path.join(scratch, "native.bmp"))
            b = run([node, wasm, picture], os.path.join(scratch, "wasm.bmp"))
            for leftover in ("native.bmp", "wasm.bmp"):
                if os.path.exists(os.path.join(scratch, leftover)):
                    os.remove(os.path.join(scratch, leftover))
            if a != b:
                differ.append(picture)
                print("differs: %s\n  native %r\n  wasm   %r" % (picture, a[:3], b[:3]), file=sys.stderr)
    print("%d pictures, %d differ" % (len(pictures), len(differ)))
    return 1 if differ else 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(64)
    sys.exit(main(*sys.argv[1:]))
