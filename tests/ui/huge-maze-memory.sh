#!/usr/bin/env bash
# Opens a 16384 x 16384 maze (an RLE file of 1080 bytes: the picture alone is
# 1 GiB) through the real file dialog on a 1280 x 1024 screen and reports the
# game's peak memory. The window stays within the screen, so what the window
# adds to the picture is bounded by the screen, not by the maze: fails when
# the peak passes the picture plus LIMIT_MB (default 300).
#   huge-maze-memory.sh path/to/trulimek
set -euo pipefail
program="$(realpath "$1")"
limit_mb="${LIMIT_MB:-300}"
e2e_name=huge-maze-memory
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"

# 8 bits with RLE: the file header, the 40-byte header, 256 palette entries
# and at once the end-of-bitmap mark, so every pixel takes palette colour 0.
python3 - "$work/huge.bmp" <<'PY'
import struct, sys
w = h = 16384
palette = bytes(256 * 4)
pixels = b"\x00\x01"
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 1, len(pixels), 2835, 2835, 256, 0)
offset = 14 + len(info) + len(palette)
header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
open(sys.argv[1], "wb").write(header + info + palette + pixels)
PY
[ "$(stat -c %s "$work/huge.bmp")" = 1080 ] || fail "the maze file is not 1080 bytes"

# A white root: nothing black on screen but what the game draws.
start_display 1280x1024 -wr
export QT_QPA_PLATFORM=xcb

mkdir -m 700 "$work/home"
HOME="$work/home" XDG_RUNTIME_DIR="$work/home" LC_ALL=C.UTF-8 "$program" >"$work/log" 2>&1 &
game_pid=$!
wait_shown 'Trulimek! '
window="$found"
peak_kb() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$game_pid/status"; }
before="$(peak_kb)"

open_through_dialog "$work/huge.bmp"
wait_size 1280 1024 "(the screen's size)"
# Drawn: the picture (palette colour 0, black) on screen at its top left,
# middle and bottom right, where nothing was black before.
black="#000000"
for point in "100 125" "640 525" "1270 1015"; do
    set -- $point
    wait_for "$deadline" "the maze not drawn at $1, $2" colour_is "$1" "$2" "$black"
done
# Played on: a few moves over the maze, each seen by the game before the
# next, and the peak read once it has handled them all.
for point in "100 100" "600 500" "1200 900"; do
    set -- $point
    move_to "$1" "$2"
done
caught_up
kill -0 "$game_pid" || fail "the game ended: $(cat "$work/log")"
after="$(peak_kb)"
picture_mb=1024
peak_mb=$((after / 1024))
extra_mb=$((peak_mb - picture_mb))
echo "huge-maze-memory: peak ${before} kB before Open, ${after} kB after (${peak_mb} MB:" \
    "the ${picture_mb} MB picture + ${extra_mb} MB)"
[ "$extra_mb" -le "$limit_mb" ] || fail "more than the picture + $limit_mb MB"
