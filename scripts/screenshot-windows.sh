#!/usr/bin/env bash
# Makes the README's Windows screenshot, docs/screenshot-windows.png: the
# Windows game under Wine with Wine's own fonts (fonts-wine), in a Wine
# desktop under Xvfb, so Wine draws the window's frame and title bar; the
# sample maze 02 opened through the real file dialog and a run on the
# stopwatch. Uses a fresh Wine prefix in a temporary folder. Builds the game
# first when build-windows/bin/trulimek.exe is missing.
#   screenshot-windows.sh [Windows build folder] [locale, default C.UTF-8]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib.sh"
build="${1:-$root/build-windows}"
locale="${2:-C.UTF-8}"
if [ ! -f "$build/bin/trulimek.exe" ]; then
    in_root cmake --preset mingw -B "$build"
    cmake --build "$build" --target trulimek
fi
fonts=/usr/share/wine/fonts
[ -f "$fonts/tahoma.ttf" ] || { echo "screenshot-windows: Wine's fonts are missing (fonts-wine)" >&2; exit 1; }
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
export WINEDEBUG=-all
export WINEPREFIX="$work/prefix"
finish() {
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

new_prefix "$WINEPREFIX"
mkdir "$WINEPREFIX/drive_c/mazes"
cp "$root/mazes/02-green-and-red.bmp" "$WINEPREFIX/drive_c/mazes/"
cp "$build/bin/trulimek.exe" "$WINEPREFIX/drive_c/"

# The game on a desktop of its own, started where it starts (154, 131).
(cd "$WINEPREFIX/drive_c" && exec env LANG="$locale" LC_ALL="$locale" \
    wine explorer /desktop=Trulimek,640x480 'C:\trulimek.exe') >"$work/game.log" 2>&1 &
game_pid=$!
desktop="$(timeout 60 xdotool search --sync --onlyvisible --name 'Wine desktop' | head -n1)"
sleep 3
xdotool windowfocus --sync "$desktop"

# The game's window is all on the desktop that is not the desktop's colour;
# its client area (the arguments: width, height) sits inside the frame's
# equal sides and bottom. Sets width, height, left, top (the window's, on
# the desktop) and clientLeft, clientTop.
find_window() {
    import -window "$desktop" "$work/desktop.png"
    read -r width height left top < <(convert "$work/desktop.png" -trim -format '%w %h %X %Y\n' info: | tr -d '+')
    local side=$(((width - $1) / 2))
    clientLeft=$((left + side))
    clientTop=$((top + height - side - $2))
}
eval "$(xdotool getwindowgeometry --shell "$desktop")"
click_client() {
    xdotool mousemove --sync $((X + clientLeft + $1)) $((Y + clientTop + $2)) click 1
}

# "Otevřít" opens the file dialog, whose name field takes the maze's path.
find_window 244 145
click_client 92 13
sleep 3
xdotool type --delay 20 'C:\mazes\02-green-and-red.bmp'
sleep 0.3
xdotool key Return
sleep 2

# The picture is 306 x 216, under the 25-pixel strip.
find_window 306 241
# Into the start field at the bottom, then up the corridor out of it, along
# the shortest route (points at least 6 pixels from any wall).
for point in 77,197 71,187 71,177 63,167 53,159 43,149 41,139 41,129; do
    xdotool mousemove --sync $((X + clientLeft + ${point%,*})) $((Y + clientTop + 25 + ${point#*,}))
    sleep 0.1
done
sleep 2.3
import -window "$desktop" -crop "${width}x${height}+${left}+${top}" +repage "$root/docs/screenshot-windows.png"
echo "wrote $root/docs/screenshot-windows.png (${width} x ${height})"
