#!/usr/bin/env bash
# The real program under Xvfb, played with the real pointer: opens a maze by
# typing its path into the file dialog, crashes into the wall, goes round it
# to the finish, reads the status colour from screenshots each time, ends
# with "Konec" and expects exit code 0 and an untouched home folder.
# Then two shorter games: one given Qt's own options (not obeyed), run under
# strace without a runtime folder or a session bus, opening and playing the
# maze (and reading no other file of the folders its dialog lists), and
# closed by the window manager's close request; one whose window
# is destroyed from outside. Each must end with exit code 0.
#   e2e.sh path/to/trulimek
set -euo pipefail
program="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
e2e_name=e2e
source "$here/../support/e2e.sh"

start_display 1024x768 -br
# The X server, whatever an outer test run chose for Qt.
export QT_QPA_PLATFORM=xcb

python3 "$here/make_maze.py" "$work/maze.bmp"
mkdir "$work/home" "$work/runtime"
chmod 700 "$work/runtime"

HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C.UTF-8 \
    "$program" >"$work/program.log" 2>&1 &
game_pid=$!

find_window() {
    wait_shown 'Trulimek! '
    window="$found"
}
find_window


expect_status "$white" "at start-up"

# Open: the widget-based dialog takes the typed path, and the window fits
# the 320 x 200 maze. $1 tells which game failed.
open_maze() {
    open_through_dialog "$work/maze.bmp"
    wait_size 320 225 "(not fitted to the 320 x 200 maze$1)"
}

open_maze ""
[ "$wx" = 154 ] && [ "$wy" = 131 ] || fail "window moved to $wx,$wy"

play_the_test_maze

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
wait_shown Open
# While the dialog is open, the game's window takes no close request: close
# the dialog the same way first.
close_window "$found" Open
close_window "$window" 'Trulimek! '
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
    # Of the files in the folders the dialog lists, only the chosen maze is
    # read: any file opened outside the system's folders (the libraries,
    # fonts, icons and settings Qt reads), but for XAUTHORITY, is one the
    # game read.
    system='^(/usr|/etc|/lib|/lib64|/proc|/sys|/dev|/var/cache/fontconfig)/'
    opened="$(grep -E '^[0-9]+ +open(at)?\(' "$work/strace.log" | grep -v -e '= -1 ' -e O_DIRECTORY \
        | sed -E 's/^[0-9]+ +open(at)?\((AT_FDCWD, )?"([^"]*)".*/\3/' | sort -u)"
    others="$(grep -v -E -e "$system" <<<"$opened" | grep -v -x -F -e "$work/maze.bmp" -e "${XAUTHORITY:-/}" || true)"
    [ -z "$others" ] || fail "the program read, besides the maze: $others"
    grep -q -x -F "$work/maze.bmp" <<<"$opened" || fail "strace did not see the maze read"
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
