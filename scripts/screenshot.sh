#!/usr/bin/env bash
# Makes docs/screenshot.png: the window with a maze opened and a run on the
# stopwatch, under Xvfb (no window manager, so no title bar). Builds the game
# first when build/bin/trulimek is missing.
#   screenshot.sh [path/to/trulimek]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$root/build/bin/trulimek}"
if [ ! -x "$program" ]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$root/build" --target trulimek
fi
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 800x600x24 -br -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

python3 "$root/tests/ui/make_maze.py" "$work/maze.bmp"
mkdir -m 700 "$work/home"
HOME="$work/home" XDG_RUNTIME_DIR="$work/home" LC_ALL=C.UTF-8 "$program" >/dev/null 2>&1 &
game_pid=$!
window="$(timeout 10 xdotool search --sync --onlyvisible --name '^Trulimek! $' | head -n1)"

eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 92)) $((Y + 13)) click 1
timeout 10 xdotool search --sync --onlyvisible --name '^Open$' >/dev/null
sleep 0.3
xdotool type --delay 10 "$work/maze.bmp"
sleep 0.3
xdotool key Return
sleep 0.5

# On the start, off it, and a few seconds round under the wall.
for point in "45 100" "100 100" "100 180" "200 180"; do
    set -- $point
    xdotool mousemove $((X + $1)) $((Y + 25 + $2))
    sleep 0.05
done
sleep 2.3
xdotool mousemove 700 500
sleep 0.2
import -window "$window" "$root/docs/screenshot.png"
echo "wrote $root/docs/screenshot.png"
