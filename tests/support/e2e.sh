# The end-to-end scripts' shared steps, sourced by them: an X display of
# their own, the game's windows found by name, the real pointer and keyboard,
# screenshots, and waits. Every step waits for the state the next one needs
# (a window shown, a dialog's field taking keys, a typed name read back, a size, a
# colour on screen, the game caught up with the pointer), with a deadline
# long enough for a sanitizer build under strace on a busy machine, ended as
# soon as the state is there.
#
# The sourcing script sets `e2e_name` (the name its messages start with),
# and after finding the game's window, `window`; `work` is a new folder for
# logs and screenshots unless the script names one, and `game_pid` the
# game's process once the script starts it.
#   E2E_DEADLINE  seconds each wait may take (default 60)

e2e_support="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="${work:-$(mktemp -d)}"
game_pid="${game_pid:-}"
deadline="${E2E_DEADLINE:-60}"
xvfb_pid=""
wm_pid=""
window=""
# What the last check saw, for the message when a wait fails.
seen=""

fail() {
    echo "$e2e_name: $*" >&2
    exit 1
}

# On the way out, however the script ends: the game and the display go, and
# so does `work` unless the test failed. A script with more to clean up
# defines e2e_cleanup, which runs before the display goes.
e2e_finish() {
    local rc=$?
    [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
    if declare -F e2e_cleanup >/dev/null; then
        e2e_cleanup
    fi
    [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
    stop_display
    if [ $rc -eq 0 ]; then
        rm -rf "$work"
    else
        echo "FAILED; screenshots and logs kept in $work" >&2
    fi
}
trap e2e_finish EXIT

# wait_for SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; after
# SECONDS fails with WHAT and what COMMAND last left in `seen`, and at once
# when the game (`game_pid`, if set) has ended meanwhile.
wait_for() {
    local seconds="$1" what="$2" end
    shift 2
    end=$((SECONDS + seconds))
    seen=""
    until "$@" >/dev/null; do
        [ "$SECONDS" -lt "$end" ] || fail "$what${seen:+ (last seen: $seen)}"
        [ -z "${game_pid:-}" ] || kill -0 "$game_pid" 2>/dev/null || fail "$what: the game has ended"
        sleep 0.05
    done
}

# An X server on a display number of its own (Xvfb picks a free one and
# tells it), with a screen of WIDTHxHEIGHT and any further Xvfb options.
# Sets DISPLAY; a display that never comes is a failure. The server is not
# reset when its last client leaves: between two games there may be none,
# and a game that starts then finds no display.
start_display() {
    local screen="$1"
    shift
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset "$@" 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_for "$deadline" "Xvfb gave no display number" display_numbered
    export DISPLAY=":$(head -n1 "$work/display")"
    wait_for "$deadline" "display $DISPLAY does not answer" display_answers
}

display_numbered() {
    [ -s "$work/display" ] && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$work/xvfb.log")"
    seen="Xvfb running, no number yet"
    return 1
}

display_answers() {
    seen="$(xdotool getdisplaygeometry 2>&1)"
}

# openbox on the display, its settings in `work`; ready once it names
# itself on the root window.
start_window_manager() {
    HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_for "$deadline" "openbox did not start" wm_running
}

wm_running() {
    seen="$(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1)"
    [[ "$seen" == *"window id"* ]]
}

stop_display() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}

# A shown window whose whole name matches the regular expression: its id in
# `found`.
shown() {
    found="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)"
    [ -n "$found" ]
}

gone() {
    ! shown "$1"
}

# Waits for a window named NAME (a regular expression) and sets `found`.
wait_shown() {
    wait_for "$deadline" "no window named \"$1\"" shown "$1"
}

wait_gone() {
    wait_for "$deadline" "the window named \"$1\" stays" gone "$1"
}

# Waits until the game has read every event sent to it so far: after this,
# a pointer move is not merged with the next one, and so none is skipped.
caught_up() {
    python3 "$e2e_support/x11.py" ping "$window" "$deadline" || fail "the game does not answer (window $window)"
}

# The game window's place and size on screen: wx, wy, ww, wh. From
# xwininfo: under a window manager, xdotool adds the frame's offset to a
# place that already has it.
origin() {
    local info
    info="$(xwininfo -id "$window")"
    wx="$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")"
    wy="$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")"
    ww="$(sed -n 's/^ *Width: *//p' <<<"$info")"
    wh="$(sed -n 's/^ *Height: *//p' <<<"$info")"
}

size_is() {
    origin
    seen="$ww x $wh"
    [ "$ww" = "$1" ] && [ "$wh" = "$2" ]
}

wait_size() {
    wait_for "$deadline" "window not $1 x $2 ${3:-}" size_is "$1" "$2"
}

# The pointer to client point x, y, seen by the game.
point_at() {
    origin
    xdotool mousemove --sync $((wx + $1)) $((wy + $2))
    caught_up
}

click_client() {
    point_at "$1" "$2"
    xdotool click 1
}

# The pointer to picture position x, y (the maze starts 25 pixels down).
move_to() {
    point_at "$1" $((25 + $2))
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

colour_is() {
    seen="$(colour_at "$1" "$2")"
    [ "$seen" = "$3" ]
}

# The status label's background, sampled in its corner away from the text.
status_is() {
    colour_is 6 5 "$1"
}

expect_status() {
    wait_for "$deadline" "status not $1 ($2)" status_is "$1"
}

# The stopwatch's label on screen, into a file of its own; its name in `shot`.
label_shot() {
    origin
    shot="$work/label-$(date +%s%N).png"
    import -window root -crop "53x19+$((wx + 4))+$((wy + 3))" "$shot"
}

label_changed_from() {
    label_shot
    local differing
    differing="$(compare -metric AE "$1" "$shot" null: 2>&1 || true)"
    seen="the label as in $1"
    [ "${differing%% *}" != 0 ]
}

# The stopwatch counts: its text changes twice (once could be the label
# being drawn for the first time).
expect_counting() {
    local first
    label_shot
    first="$shot"
    wait_for "$deadline" "the stopwatch does not count" label_changed_from "$first"
    wait_for "$deadline" "the stopwatch stopped after one change" label_changed_from "$shot"
}

# The text the CLIPBOARD selection holds now.
clipboard_is() {
    seen="$(python3 "$e2e_support/x11.py" selection CLIPBOARD 5 2>&1)" || seen="no clipboard"
    seen="\"$seen\""
    [ "$seen" = "\"$1\"" ]
}

# The focused field's whole text replaced by TEXT, selected and copied.
replace_field_text() {
    xdotool key Home shift+End
    xdotool type --delay 10 "$1"
    xdotool key Home shift+End ctrl+c
}

# The dialog's name field takes keys: a probe typed there reads back
# through the clipboard within a few seconds. The probe replaces whatever the
# field holds, so it is sent again until it arrives: keys sent before the
# dialog had the focus went to the game's window, which ignores them.
name_field_takes_keys() {
    local end=$((SECONDS + 3))
    replace_field_text x
    until clipboard_is x; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.05
    done
}

# Opens a file through the open dialog: Button1 at client 92, 13 shows it;
# TEXT typed into its name field once that takes keys, read back, and
# confirmed.
open_through_dialog() {
    click_client 92 13
    wait_shown Open
    wait_for "$deadline" "the dialog's name field takes no keys" name_field_takes_keys
    replace_field_text "$1"
    wait_for "$deadline" "the dialog's name field does not read \"$1\"" clipboard_is "$1"
    xdotool key Return
}

# Asks the window WINDOW to close, as a window manager's close button does,
# and waits until no window named NAME (a regular expression) is shown or
# the game has ended. Qt now and then does not act on a lone request on a
# busy machine, and acts on the next one at once: so the request goes again
# about once a second, and the output says so.
close_window() {
    local id="$1" name="$2" polls=0 sent=1
    python3 "$e2e_support/x11.py" close "$id"
    while shown "$name" && kill -0 "$game_pid" 2>/dev/null; do
        sleep 0.05
        polls=$((polls + 1))
        [ $((polls % 20)) -eq 0 ] || continue
        [ "$sent" -lt "$deadline" ] || fail "the window named \"$name\" stays after $sent close requests"
        # The window may be gone by now; the next check sees that.
        python3 "$e2e_support/x11.py" close "$id" 2>/dev/null || true
        sent=$((sent + 1))
        echo "$e2e_name: the window named \"$name\" stayed open; close request $sent sent" >&2
    done
}

# Waits for the game to end; fails unless it ends with exit code 0.
expect_exit_0() {
    local rc=0
    timeout "$deadline" tail --pid="$game_pid" -f /dev/null || fail "the program did not end ($1)"
    wait "$game_pid" || rc=$?
    game_pid=""
    [ "$rc" = 0 ] || fail "exit code $rc ($1)"
}

# The status label's colours, as a screenshot reads them.
white="#FFFFFF"
aqua="#00FFFF"
yellow="#FFFF00"
black="#000000"

# One game on the test maze (make_maze.py: the start on the left, a wall in
# the middle, the finish on the right): off the start, through the wall, then
# back to the start and round under the wall to the finish.
play_the_test_maze() {
    # On the start, then off it: the stopwatch runs, and its text changes.
    move_to 45 100
    move_to 100 100
    expect_counting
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
}
