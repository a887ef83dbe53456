#!/usr/bin/env bash
# Starts the game under Xvfb and checks that its window's WM_CLASS is the one
# the desktop entry names in StartupWMClass, so launchers and task bars group
# the running window with the menu entry.
#   wm-class.sh path/to/trulimek path/to/entry.desktop
set -euo pipefail
program="$1"
entry="$2"
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

expected="$(sed -n 's/^StartupWMClass=//p' "$entry")"
if [ -z "$expected" ]; then
    echo "wm-class: $entry has no StartupWMClass" >&2
    exit 1
fi

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1200); do [ -s "$work/display" ] && break; sleep 0.05; done
if [ ! -s "$work/display" ]; then
    echo "wm-class: Xvfb gave no display number in 60 s" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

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
