#!/usr/bin/env bash
# The real program under Xvfb, played with the real pointer: opens a maze by
# typing its path into the file dialog, crashes into the wall, goes round it
# to the finish, reads the status colour from screenshots each time, ends
# with "Konec" and expects exit code 0 and an untouched home folder.
# Then two shorter games: one given Qt's own options (not obeyed), run under
# strace without a runtime folder or a session bus, opening and playing the
# maze, and closed by the window manager's close request; one whose window
# is destroyed from outside. Each must end with exit code 0.
#   e2e.sh path/to/trulimek
set -euo pipefail
program="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""

finish() {
    local rc=$?
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    if [ $rc -eq 0 ]; then
        rm -rf "$work"
    else
        echo "FAILED; screenshots and logs kept in $work" >&2
    fi
}
trap finish EXIT

fail() {
    echo "e2e: $*" >&2
    exit 1
}

# Retries a command for up to five seconds.
eventually() {
    local i
    for i in $(seq 100); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

# A display number of its own: Xvfb picks a free one and tells us.
Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
eventually test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
# The X server, whatever an outer test run chose for Qt.
export QT_QPA_PLATFORM=xcb
eventually xdotool getdisplaygeometry >/dev/null 2>&1 || fail "no display $DISPLAY"

python3 "$here/make_maze.py" "$work/maze.bmp"
mkdir "$work/home" "$work/runtime"
chmod 700 "$work/runtime"

HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C.UTF-8 \
    "$program" >"$work/program.log" 2>&1 &
game_pid=$!

find_window() {
    window="$(timeout 10 xdotool search --sync --onlyvisible --name '^Trulimek! $' | head -n1)" || fail "no window"
}
find_window

origin() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    wx=$X
    wy=$Y
    ww=$WIDTH
    wh=$HEIGHT
}

# Screen position of a point of the client area.
click_client() {
    origin
    xdotool mousemove $((wx + $1)) $((wy + $2)) click 1
}

# The pointer to picture position x, y (the maze starts 25 pixels down).
move_to() {
    origin
    xdotool mousemove $((wx + $1)) $((wy + 25 + $2))
    sleep 0.05
}

# The colour of client pixel x, y on screen, as #RRGGBB. Each screenshot is
# kept until the test passes.
colour_at() {
    origin
    local shot
    shot="$work/shot-$(date +%s%N).png"
    import -window root "$shot"
    convert "$shot" -crop "1x1+$((wx + $1))+$((wy + $2))" -depth 8 txt:- \
        | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr a-f A-F
}

# The status label's background, sampled in its corner away from the text.
status_is() {
    [ "$(colour_at 6 5)" = "$1" ]
}

expect_status() {
    eventually status_is "$1" || fail "status not $1 but $(colour_at 6 5) ($2)"
}

size_is() {
    origin
    [ "$ww" = "$1" ] && [ "$wh" = "$2" ]
}

white="#FFFFFF"
aqua="#00FFFF"
yellow="#FFFF00"

expect_status "$white" "at start-up"

# Open: the widget-based dialog takes the typed path, and the window fits
# the 320 x 200 maze. $1 tells which game failed.
open_maze() {
    click_client 92 13
    eventually xdotool search --onlyvisible --name '^Open$' >/dev/null || fail "no file dialog$1"
    sleep 0.3
    xdotool type --delay 10 "$work/maze.bmp"
    sleep 0.3
    xdotool key Return
    eventually size_is 320 225 || fail "window not fitted to the 320 x 200 maze$1"
}

open_maze ""
[ "$wx" = 154 ] && [ "$wy" = 131 ] || fail "window moved to $wx,$wy"

# On the start, then off it: the stopwatch runs, and its text changes.
move_to 45 100
move_to 100 100
sleep 0.3
origin
import -window root -crop "53x19+$((wx + 4))+$((wy + 3))" "$work/label-1.png"
sleep 0.4
import -window root -crop "53x19+$((wx + 4))+$((wy + 3))" "$work/label-2.png"
differing="$(compare -metric AE "$work/label-1.png" "$work/label-2.png" null: 2>&1 || true)"
[ "${differing%% *}" != 0 ] || fail "the stopwatch does not count"
expect_status "$white" "running"

# Straight through the wall.
move_to 200 100
expect_status "$aqua" "after crossing the wall"

# Back to the start, then round under the wall to the finish.
move_to 45 100
expect_status "$white" "back on the start"
move_to 100 100
move_to 100 180
move_to 200 180
move_to 275 100
expect_status "$yellow" "at the finish"

# Waits for the game to end; fails unless it ends with exit code 0.
expect_exit_0() {
    local rc=0
    timeout 10 tail --pid="$game_pid" -f /dev/null || fail "the program did not end ($1)"
    wait "$game_pid" || rc=$?
    game_pid=""
    [ "$rc" = 0 ] || fail "exit code $rc ($1)"
}

nothing_written() {
    local left
    left="$(find "$work/home" -mindepth 1)"
    [ -z "$left" ] || fail "the program wrote: $left ($1)"
}

# Konec ends the program with exit code 0.
click_client 212 13
expect_exit_0 "Konec"

# Nothing written: no settings, no recent files, no dialog state.
nothing_written "Konec"

# Qt's own options are not obeyed; no runtime folder is made, no session bus
# started, no file or folder created anywhere and no program started (strace
# sees every process); the window manager's close request ends the game.
tracing=""
if strace -f -o /dev/null true 2>/dev/null; then
    tracing=1
else
    echo "e2e: strace cannot trace here; the game without a runtime folder runs untraced" >&2
fi
mkdir "$work/tmp" "$work/trace"
(
    unset XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS
    trace=()
    # One log per thread (-ff), so no call is split into "unfinished" and
    # "resumed" halves when threads interleave; joined below with their ids.
    [ -z "$tracing" ] || trace=(strace -ff -qq -o "$work/trace/strace" -e trace=%file,%process)
    exec env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TMPDIR="$work/tmp" LC_ALL=C.UTF-8 \
        "${trace[@]}" "$program" -qwindowtitle Renamed -qwindowgeometry 400x300+10+10 -platform offscreen \
        >"$work/program-2.log" 2>&1
) &
game_pid=$!
find_window
origin
[ "$wx,$wy,$ww,$wh" = "154,131,244,145" ] || fail "Qt's options obeyed: window at $wx,$wy, $ww x $wh"
# A maze opened and played on, then the dialog once more.
open_maze " in the traced game"
move_to 45 100
move_to 100 100
click_client 92 13
eventually xdotool search --onlyvisible --name '^Open$' >/dev/null || fail "no file dialog in the traced game"
# While the dialog is open, the game's window takes no close request: close
# the dialog the same way first.
dialog="$(xdotool search --onlyvisible --name '^Open$' | head -n1)"
python3 "$here/close_window.py" "$dialog"
gone() { ! xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1; }
eventually gone || fail "the file dialog did not close"
python3 "$here/close_window.py" "$window"
expect_exit_0 "the close request"
nothing_written "the close request"
[ -z "$(find "$work/tmp" -mindepth 1)" ] || fail "made in TMPDIR: $(find "$work/tmp" -mindepth 1)"
if [ -n "$tracing" ]; then
    # A folder or file made (a call that succeeded), a program started or
    # tried (dbus-launch is looked for along the PATH).
    for log in "$work"/trace/strace.*; do
        sed "s/^/${log##*.} /" "$log"
    done >"$work/strace.log"
    calls='mkdir|mkdirat|mknod|mknodat|creat|link|linkat|symlink|symlinkat|rename|renameat|renameat2'
    made="$(grep -E "^[0-9]+ +($calls)\(" "$work/strace.log" | grep -v '= -1 ' || true)"
    created="$(grep -E '^[0-9]+ +open(at)?\(.*O_CREAT' "$work/strace.log" | grep -v '= -1 ' || true)"
    started="$(grep -E '^[0-9]+ +execve\(' "$work/strace.log" | grep -v -F "(\"$program\"" || true)"
    [ -z "$made$created" ] || fail "the program created: $made$created"
    [ -z "$started" ] || fail "the program started: $started"
    grep -q -F "execve(\"$program\"" "$work/strace.log" || fail "strace did not see the game start"
fi

# A window destroyed from outside ends the game.
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C.UTF-8 \
    "$program" >"$work/program-3.log" 2>&1 &
game_pid=$!
find_window
xdotool windowclose "$window"
expect_exit_0 "the window destroyed from outside"
nothing_written "the window destroyed from outside"

echo "e2e: passed ($(ls "$work"/shot-*.png | wc -l) screenshots)"
