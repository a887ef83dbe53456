#!/usr/bin/env bash
# Started where no window can be opened, the game says why in one line on
# standard error and ends with status 1 (not Qt's abort): for a display that
# is not set, for one that is not there, and for a platform plugin that is not
# installed, which is no fault of the display.
#   no-display.sh path/to/trulimek
set -uo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# name | DISPLAY (empty: unset) | QT_QPA_PLATFORM (empty: unset) | the line expected
while IFS='|' read -r name display platform expected; do
    [ -n "$name" ] || continue
    settings=(-u WAYLAND_DISPLAY -u DISPLAY -u QT_QPA_PLATFORM HOME="$work")
    [ -z "$display" ] || settings+=(DISPLAY="$display")
    [ -z "$platform" ] || settings+=(QT_QPA_PLATFORM="$platform")
    env "${settings[@]}" "$program" >"$work/out" 2>"$work/err"
    rc=$?
    err="$(cat "$work/err")"
    if [ "$rc" != 1 ] || [ "$err" != "$expected" ] || [ -s "$work/out" ]; then
        echo "FAIL $name: status $rc, standard error:" >&2
        cat "$work/err" >&2
        failed=1
    else
        echo "ok   $name"
    fi
done <<'CASES'
DISPLAY not set|||trulimek: cannot open the display: DISPLAY is not set
no server on the display|:4711||trulimek: cannot open the display ":4711"
no such plugin, display set|:4711|nosuchplugin|trulimek: cannot start the window: Qt's platform plugin "nosuchplugin" is not installed
no such plugin, no display||nosuchplugin|trulimek: cannot start the window: Qt's platform plugin "nosuchplugin" is not installed
CASES
exit $failed
