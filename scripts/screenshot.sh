#!/usr/bin/env bash
# Makes the README's screenshots under Xvfb (no window manager, so no title
# bars), from the game installed into a temporary folder so it finds its
# sample mazes as an installed game does:
#   docs/screenshot.png   the window with a maze opened and a run on the stopwatch
#   docs/sample-06.png    sample 06 (1200 x 795) on a whole 1280 x 1024 screen
#   docs/file-dialog.png  the file dialog over that window, among the sample
#                         mazes where it started the first time
# Builds the game first when build/bin/trulimek is missing.
#   screenshot.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib.sh"
build="${1:-$root/build}"
if [ ! -x "$build/bin/trulimek" ]; then
    in_root cmake --preset default -B "$build"
    cmake --build "$build" --target trulimek
fi
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
program="$(find "$work/prefix" -type f -name trulimek -perm -u+x | head -n1)"
[ -n "$program" ] || { echo "screenshot: the game was not installed" >&2; exit 1; }
[ -d "$work/prefix/share/trulimek/mazes" ] || { echo "screenshot: the sample mazes were not installed" >&2; exit 1; }

# The server's own grey weave behind the windows, so their edges show.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -retro -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/home"

# Starts the game from the home folder, as the desktop's menu does.
start_game() {
    (cd "$work/home" && exec env HOME="$work/home" XDG_RUNTIME_DIR="$work/home" LC_ALL=C.UTF-8 "$program") \
        >/dev/null 2>&1 &
    game_pid=$!
    window="$(timeout 10 xdotool search --sync --onlyvisible --name '^Trulimek! $' | head -n1)"
    eval "$(xdotool getwindowgeometry --shell "$window")"
}

stop_game() {
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
}

open_dialog() {
    xdotool mousemove $((X + 92)) $((Y + 13)) click 1
    timeout 10 xdotool search --sync --onlyvisible --name '^Open$' >/dev/null
    sleep 0.5
}

# Types a file's path into the open dialog and waits for the window to fit.
open_maze() {
    open_dialog
    xdotool type --delay 10 "$1"
    sleep 0.3
    xdotool key Return
    sleep 0.8
    eval "$(xdotool getwindowgeometry --shell "$window")"
}

# Moves the pointer through picture positions, then out of the way.
walk() {
    for point in "$@"; do
        set -- $point
        xdotool mousemove $((X + $1)) $((Y + 25 + $2))
        sleep 0.05
    done
}

# 1. A run on the small maze of the tests.
python3 "$root/tests/ui/make_maze.py" "$work/maze.bmp"
start_game
open_maze "$work/maze.bmp"
walk "45 100" "100 100" "100 180" "200 180"
sleep 2.3
xdotool mousemove 1200 1000
sleep 0.2
import -window "$window" "$root/docs/screenshot.png"
stop_game

# 2. The largest sample on a 1280 x 1024 screen: moved left to fit. The
# dialog, opened the first time from the home folder, starts among the
# samples, so the name alone will do.
start_game
open_maze "06-labyrinth.bmp"
xdotool mousemove 1270 1010
sleep 0.3
import -window root "$root/docs/sample-06.png"

# 3. The file dialog again, centred over the game.
open_dialog
xdotool mousemove 1270 1010
sleep 0.3
import -window root "$root/docs/file-dialog.png"
stop_game
echo "wrote $root/docs/screenshot.png, sample-06.png and file-dialog.png"
