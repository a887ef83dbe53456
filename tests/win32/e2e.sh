#!/usr/bin/env bash
# trulimek.exe under Wine and Xvfb, played as a player would: opens a maze by
# typing its path into the real file dialog, crashes into the wall with the
# real pointer, goes round it to the finish, reads the status colour from
# screenshots each time, opens the help box and a broken file and checks
# their captions, ends with "Konec" and expects exit code 0.
#   e2e.sh path/to/trulimek.exe
# Runs in a fresh Wine prefix of its own in a temporary folder, unless
# WINEPREFIX names one already prepared for this run.
set -euo pipefail
program="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
own_prefix=""

finish() {
    local rc=$?
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$own_prefix" ] && WINEPREFIX="$own_prefix" wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    # The prefix (some 700 MB) goes in any case; screenshots and logs stay
    # when the test failed.
    [ -n "$own_prefix" ] && rm -rf "$own_prefix"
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

# Retries a command for up to ten seconds.
eventually() {
    local i
    for i in $(seq 200); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

export WINEDEBUG=-all
if [ -z "${WINEPREFIX:-}" ]; then
    own_prefix="$work/prefix"
    export WINEPREFIX="$own_prefix"
    # No .NET or web browser engine: the game needs neither.
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >"$work/wineboot.log" 2>&1
    wineserver -w
fi

Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
eventually test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
eventually xdotool getdisplaygeometry >/dev/null 2>&1 || fail "no display $DISPLAY"

# A maze in a folder whose name has a space, and a file that is no bitmap.
mkdir "$work/s mezerou"
python3 "$here/../ui/make_maze.py" "$work/s mezerou/maze.bmp"
head -c 64 /dev/zero | tr '\0' x >"$work/s mezerou/broken.bmp"
# The same files as Windows sees them, on the drive that maps the root.
windows_path() { echo "Z:$(echo "$1" | tr / '\\')"; }

wine "$program" >"$work/program.log" 2>&1 &
game_pid=$!

window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Trulimek! $' | head -n1)" || fail "no window"

# The client area on screen: Wine gives the window's client area an X window
# of its own size.
origin() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    wx=$X
    wy=$Y
    ww=$WIDTH
    wh=$HEIGHT
}

click_client() {
    origin
    xdotool mousemove $((wx + $1)) $((wy + $2))
    sleep 0.1
    xdotool click 1
}

# The pointer to picture position x, y (the maze starts 25 pixels down).
move_to() {
    origin
    xdotool mousemove $((wx + $1)) $((wy + 25 + $2))
    sleep 0.1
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

# A window of ours with exactly this caption, shown.
shown() {
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# Types a name into the open dialog and confirms it.
open_file() {
    click_client 92 13
    eventually shown Open || fail "no file dialog"
    sleep 0.5
    xdotool type --delay 20 "$(windows_path "$1")"
    sleep 0.3
    xdotool key Return
}

white="#FFFFFF"
aqua="#00FFFF"
yellow="#FFFF00"
black="#000000"

expect_status "$white" "at start-up"
[ "$(colour_at 61 12)" = "$black" ] || fail "no black strip at the top of the client area"
size_is 244 145 || fail "client area ${ww}x${wh}, not 244 x 145"

open_file "$work/s mezerou/maze.bmp"
eventually size_is 320 225 || fail "window not fitted to the 320 x 200 maze (${ww}x${wh})"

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

# The help box, with its caption; Return presses its one button.
click_client 152 13
eventually shown 'Jak hrát\?' || fail "no help box"
xdotool key Return
eventually bash -c '! xdotool search --onlyvisible --name "^Jak hrát\?\$" >/dev/null 2>&1' || fail "help box stays"

# A broken file: the error box under the program's name; the maze stays.
open_file "$work/s mezerou/broken.bmp"
eventually shown trulimek || fail "no error box captioned trulimek"
xdotool key Return
eventually bash -c '! xdotool search --onlyvisible --name "^trulimek\$" >/dev/null 2>&1' || fail "error box stays"
size_is 320 225 || fail "the failed open changed the window"
expect_status "$yellow" "after the failed open"

# Konec ends the program with exit code 0.
click_client 212 13
rc=0
timeout 20 tail --pid="$game_pid" -f /dev/null || fail "the program did not end"
wait "$game_pid" || rc=$?
game_pid=""
[ "$rc" = 0 ] || fail "exit code $rc"
echo "e2e (Windows): passed ($(ls "$work"/shot-*.png | wc -l) screenshots)"
