#!/usr/bin/env bash
# Times the 8-bit palette loop with its function's start shifted by 0 to 56
# bytes, so the loop crosses a 64-byte line at some shifts and not others.
#   bench/decode/placement.sh   (prints picoseconds per pixel, fastest of 2000)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for pad in 1 4 8 16 24 32 40 48 56; do
    "${CXX:-g++}" -std=c++20 -O3 -I"$root" -I"$root/game" -DPAD="$pad" -DPADS="\"$pad\"" \
        "$root/bench/decode/PlacementBench.cpp" -o "$work/p$pad"
    "$work/p$pad" | tr '\n' ' '
    echo
done
