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
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    echo "huge-maze-memory: $*" >&2
    exit 1
}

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

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb

mkdir -m 700 "$work/home"
HOME="$work/home" XDG_RUNTIME_DIR="$work/home" LC_ALL=C.UTF-8 "$program" >"$work/log" 2>&1 &
game_pid=$!
window="$(timeout 10 xdotool search --sync --onlyvisible --name '^Trulimek! $' | head -n1)" || fail "no window"
peak_kb() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$game_pid/status"; }
before="$(peak_kb)"

eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 92)) $((Y + 13)) click 1
timeout 10 xdotool search --sync --onlyvisible --name '^Open$' >/dev/null || fail "no file dialog"
sleep 0.3
xdotool type --delay 10 "$work/huge.bmp"
sleep 0.3
xdotool key Return
fitted() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 1024 ]
}
for _ in $(seq 200); do fitted && break; sleep 0.1; done
fitted || fail "the window is not the screen's size: $WIDTH x $HEIGHT"
# Drawn and played on: a few moves over the maze, then a moment to settle.
for point in "100 100" "600 500" "1200 900"; do
    set -- $point
    xdotool mousemove "$1" "$2"
    sleep 0.2
done
sleep 1
kill -0 "$game_pid" || fail "the game ended: $(cat "$work/log")"
after="$(peak_kb)"
picture_mb=1024
peak_mb=$((after / 1024))
extra_mb=$((peak_mb - picture_mb))
echo "huge-maze-memory: peak ${before} kB before Open, ${after} kB after (${peak_mb} MB:" \
    "the ${picture_mb} MB picture + ${extra_mb} MB)"
[ "$extra_mb" -le "$limit_mb" ] || fail "more than the picture + $limit_mb MB"
