#!/usr/bin/env bash
# The game's connection to the display ends under it (the window killed
# through X, as xkill does; the X server gone): the game ends with status 0
# and one line on standard error, not Qt's status 1.
#   display-lost.sh path/to/trulimek
set -euo pipefail
program="$(realpath "$1")"
e2e_name=display-lost
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/home"

# start_game: the game on the display, its window shown.
start_game() {
    HOME="$work/home" XDG_RUNTIME_DIR="$work/home" LC_ALL=C.UTF-8 "$program" >"$work/out" 2>"$work/err" &
    game_pid=$!
    wait_shown 'Trulimek! '
    window="$found"
}

# expect_ended_well HOW: the game has ended with status 0, nothing on
# standard output and the one line on standard error.
expect_ended_well() {
    local rc=0 end=$((SECONDS + deadline))
    while kill -0 "$game_pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$end" ] || fail "$1: the game has not ended"
        sleep 0.05
    done
    wait "$game_pid" || rc=$?
    game_pid=""
    local err
    err="$(cat "$work/err")"
    [ "$rc" = 0 ] || fail "$1: status $rc, standard error: $err"
    [ "$err" = "trulimek: the connection to the display was lost" ] || fail "$1: standard error: $err"
    [ ! -s "$work/out" ] || fail "$1: standard output: $(cat "$work/out")"
    echo "ok   $1"
}

start_display 1280x1024
start_game
xdotool windowkill "$window"
expect_ended_well "the window killed through X"

start_game
stop_display
expect_ended_well "the X server gone"
