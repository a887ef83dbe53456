#!/usr/bin/env bash
# Started where no display can be opened, the game says so in one line on
# standard error and ends with status 1 (not Qt's abort), for a display that
# is not set and for one that is not there.
#   no-display.sh path/to/trulimek
set -uo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# name | DISPLAY (empty: unset) | the line expected
while IFS='|' read -r name display expected; do
    [ -n "$name" ] || continue
    if [ -n "$display" ]; then
        env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work" DISPLAY="$display" \
            "$program" >"$work/out" 2>"$work/err"
    else
        env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DISPLAY HOME="$work" "$program" >"$work/out" 2>"$work/err"
    fi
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
DISPLAY not set||trulimek: cannot open the display: DISPLAY is not set
no server on the display|:4711|trulimek: cannot open the display ":4711"
CASES
exit $failed
