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
e2e_name="e2e (Windows)"
source "$here/../support/e2e.sh"
source "$here/prefix.sh"

start_display 1024x768 -br

# A maze in a folder whose name has a space, and a file that is no bitmap.
mkdir "$work/s mezerou"
python3 "$here/../ui/make_maze.py" "$work/s mezerou/maze.bmp"
head -c 64 /dev/zero | tr '\0' x >"$work/s mezerou/broken.bmp"

wine "$program" >"$work/program.log" 2>&1 &
game_pid=$!

wait_shown 'Trulimek! '
window="$found"

# Types a name into the open dialog and confirms it.
open_file() {
    open_through_dialog "$(windows_path "$1")"
}


expect_status "$white" "at start-up"
[ "$(colour_at 61 12)" = "$black" ] || fail "no black strip at the top of the client area"
size_is 244 145 || fail "client area $seen, not 244 x 145"

open_file "$work/s mezerou/maze.bmp"
wait_size 320 225 "(not fitted to the 320 x 200 maze)"

play_the_test_maze

# The help box, with its caption; Return presses its one button.
click_client 152 13
wait_shown 'Jak hrát\?'
xdotool key Return
wait_gone 'Jak hrát\?'

# A broken file: the error box under the program's name; the maze stays.
open_file "$work/s mezerou/broken.bmp"
wait_shown trulimek
xdotool key Return
wait_gone trulimek
size_is 320 225 || fail "the failed open changed the window to $seen"
expect_status "$yellow" "after the failed open"

# Konec ends the program with exit code 0.
click_client 212 13
expect_exit_0 "Konec"
echo "e2e (Windows): passed ($(ls "$work"/shot-*.png | wc -l) screenshots)"
