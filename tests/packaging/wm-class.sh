#!/usr/bin/env bash
# Starts the game under Xvfb and checks that its window's WM_CLASS is the one
# the desktop entry names in StartupWMClass, so launchers and task bars group
# the running window with the menu entry.
#   wm-class.sh path/to/trulimek path/to/entry.desktop
set -euo pipefail
program="$1"
entry="$2"
e2e_name=wm-class
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"

expected="$(sed -n 's/^StartupWMClass=//p' "$entry")"
if [ -z "$expected" ]; then
    echo "wm-class: $entry has no StartupWMClass" >&2
    exit 1
fi

start_display 800x600

mkdir -m 700 "$work/home"
HOME="$work/home" XDG_RUNTIME_DIR="$work/home" "$program" >"$work/log" 2>&1 &
game_pid=$!
window="$(timeout 60 xdotool search --sync --onlyvisible --name '^Trulimek! $' | head -n1)" || true
if [ -z "$window" ]; then
    echo "wm-class: no window from $program" >&2
    cat "$work/log" >&2
    exit 1
fi

# WM_CLASS(STRING) = "instance", "class": launchers match the class.
line="$(xprop -id "$window" WM_CLASS)"
class="$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$line")"
if [ "$class" != "$expected" ]; then
    echo "wm-class: the window's class is \"$class\" ($line), the desktop entry says \"$expected\"" >&2
    exit 1
fi
echo "wm-class: $class"
