#!/usr/bin/env bash
# trulimek.exe under Wine's X11 driver with windows of its own (no Wine
# desktop) and openbox on Xvfb: maximised through the window manager, its X
# window takes the work area less openbox's frame with the maze at its
# top-left 1:1 and the face colour around it; restored, it has its own size
# and place back, and a size asked through openbox is taken back. openbox
# offers maximise only to a window its size hints let grow, and Wine gives
# those to a window with a sizing frame.
#   window-manager.sh path/to/trulimek.exe
# Runs in a fresh Wine prefix of its own in a temporary folder, unless
# WINEPREFIX names one already prepared for this run (without a desktop).
set -euo pipefail
program="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
e2e_name="window manager (Windows)"
source "$here/../support/e2e.sh"
source "$here/prefix.sh"

start_display 1280x1024
start_window_manager

python3 "$here/../ui/make_maze.py" "$work/maze.bmp"
wine "$program" >"$work/program.log" 2>&1 &
game_pid=$!
wait_shown 'Trulimek! '
window="$found"
open_through_dialog "$(windows_path "$work/maze.bmp")"
wait_size 320 225 "(not fitted to the 320 x 200 maze)"
origin
own_place="$wx $wy"

# The area a maximised window's X window takes: the work area less the
# frame openbox draws round it then.
maximised_area() {
    local area extents
    area="$(xprop -root -notype _NET_WORKAREA)"
    extents="$(xprop -id "$window" -notype _NET_FRAME_EXTENTS)"
    read -r ax ay aw ah _ <<<"$(echo "${area#*=}" | tr -d ,)"
    read -r fl fr ft fb <<<"$(echo "${extents#*=}" | tr -d ,)"
    mx=$((ax + fl))
    my=$((ay + ft))
    mw=$((aw - fl - fr))
    mh=$((ah - ft - fb))
}

is_maximised() {
    maximised_area
    origin
    seen="$wx,$wy $ww x $wh, not $mx,$my $mw x $mh"
    [[ "$(xprop -id "$window" _NET_WM_STATE)" == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] \
        && [ "$wx $wy $ww $wh" = "$mx $my $mw $mh" ]
}

is_restored() {
    origin
    seen="$wx,$wy $ww x $wh"
    [ "$ww $wh" = "320 225" ] && [ "$wx $wy" = "$own_place" ]
}

[[ "$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)" == *_NET_WM_ACTION_MAXIMIZE_HORZ* ]] \
    || fail "openbox offers no maximise"
python3 "$e2e_support/x11.py" maximise "$window" on
wait_for "$deadline" "not maximised to the work area" is_maximised
[ "$mw" -gt 320 ] && [ "$mh" -gt 225 ] || fail "a work area of $mw x $mh leaves no room around the maze"

# The maze's pixels at the top-left 1:1 (make_maze.py: the key pixels,
# drawn black as the game shows them, the start, the wall's edges, the
# finish, the last corner), 25 rows down; the face colour beyond it, to the
# window's far corner.
shot="$work/maximised.png"
wait_for "$deadline" "no strip drawn at the top" colour_is 61 12 "$black"
import -window root "$shot"
pixel() {
    convert "$shot" -crop "1x1+$((wx + $1))+$((wy + 25 + $2))" -depth 8 txt:- \
        | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr a-f A-F
}
red="#FF0000"
lime="#00FF00"
for expected in "0 0 $black" "2 0 $black" "3 0 $white" "45 100 $lime" "149 0 $white" "150 0 $black" \
    "165 149 $black" "166 149 $white" "150 150 $white" "275 100 $red" "319 199 $white"; do
    read -r x y colour <<<"$expected"
    [ "$(pixel "$x" "$y")" = "$colour" ] || fail "picture pixel $x, $y is $(pixel "$x" "$y"), not $colour"
done
face="$(pixel 320 100)"
[ "$face" != "$white" ] && [ "$face" != "$black" ] || fail "right of the maze $face, not the face colour"
for beyond in "100 200" "320 199" "$((mw - 1)) $((mh - 26))" "$((mw - 1)) 0"; do
    read -r x y <<<"$beyond"
    [ "$(pixel "$x" "$y")" = "$face" ] || fail "beyond the maze at $x, $y $(pixel "$x" "$y"), not $face"
done

python3 "$e2e_support/x11.py" maximise "$window" off
wait_for "$deadline" "not restored to 320 x 225 at $own_place" is_restored

# A size asked through the window manager, as a drag of its frame asks
# one, is taken back. The second lets openbox and Wine act on the request:
# a window that kept the size would pass any wait begun before then.
xdotool windowsize "$window" 400 300
sleep 1
wait_for "$deadline" "dragged to another size" is_restored

# Konec ends the program with exit code 0.
click_client 212 13
expect_exit_0 "Konec"
echo "$e2e_name: passed"
