#!/usr/bin/env bash
# The MSI under Wine: a silent per-user install, what it puts where (the
# programs, the samples, the Start menu entry, the installed-apps entry with
# version and publisher), the game started from the Start menu entry to its
# window and ended, a silent uninstall, and a listing of the prefix's
# files and of its registry keys for the game before and after that shows
# nothing left.
#   installer.sh BUILD_DIR VERSION
# Builds the installer target first. Uses WINEPREFIX when set.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1"
version="$2"
cmake --build "$build" --target installer >/dev/null
msi="$build/trulimek-$version-win64.msi"
export WINEDEBUG=-all
# No Linux menu entries from the Start menu shortcut.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
prefix="${WINEPREFIX:-$HOME/.wine}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# Windows Installer's own cache folders (C:\windows\Installer and the user's
# Microsoft\Installer), which every Windows has, count only when something
# is left in them.
listing() {
    find "$prefix/drive_c" -path "$prefix/drive_c/users/*/Temp" -prune -o \
        ! \( -type d -empty -name Installer \) -print | sort
    wine reg query 'HKCU\Software\Trulimek' /s 2>/dev/null || true
    wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | grep -i trulimek || true
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | grep -i trulimek || true
}
echo "$msi: $(stat -c %s "$msi") bytes"
listing >"$work/before.txt"

wine msiexec /i "$(winepath -w "$msi")" /qn || fail "install: exit $?"
home="$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)"
dir="$home/AppData/Local/Programs/Trulimek"
for file in trulimek.exe trulimek-check.exe trulimek-generate.exe README.txt LICENSE.txt; do
    [ -s "$dir/$file" ] || fail "not installed: $file"
done
[ "$(find "$dir/mazes" -name '*.bmp' | wc -l)" -eq 6 ] || fail "not the 6 samples in $dir/mazes"
[ ! -e "$dir/trulimek-replay.exe" ] || fail "the replay tool is installed"
link="$(find "$home" -path '*Start Menu/Programs/Trulimek.lnk' | head -1)"
[ -n "$link" ] || fail "no Start menu entry"
entry="$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null;
         wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null)"
grep -q "DisplayName.*Trulimek" <<<"$entry" || fail "no installed-apps entry"
grep -q "DisplayVersion.*$version" <<<"$entry" || fail "the installed-apps entry has no version $version"
grep -q "Publisher.*The Trulimek developers" <<<"$entry" || fail "the installed-apps entry has no publisher"
# The installed checker runs from where the installer put it.
wine "$dir/trulimek-check.exe" "$dir/mazes/03-spiral.bmp" >"$work/check.txt" || fail "the installed checker: exit $?"

# The Start menu entry runs the game to its window, and "Konec" ends it
# with exit code 0: its target in its working folder, with its arguments, as
# the Start menu follows it (tests/win32/shortcut.py reads them). The game
# runs on a Wine desktop without a size, which is no virtual desktop, so its
# window is an X window of its own that xdotool finds by caption.
run_shortcut() {
    local xvfb_pid="" pid window status end target folder arguments
    if ! { read -r target && read -r folder && read -r arguments; } < <(python3 "$here/shortcut.py" "$link"); then
        fail "the Start menu entry is no shortcut"
        return
    fi
    [ "$(winepath -u "$target")" -ef "$dir/trulimek.exe" ] || fail "the Start menu entry's target is $target"
    [ "$(winepath -u "$folder")" -ef "$dir" ] || fail "the Start menu entry's working folder is $folder"
    if [ -z "${DISPLAY:-}" ]; then
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
        xvfb_pid=$!
        for _ in $(seq 1200); do [ -s "$work/display" ] && break; sleep 0.05; done
        if [ ! -s "$work/display" ]; then
            fail "Xvfb gave no display number in 60 s"
            kill "$xvfb_pid" 2>/dev/null || true
            return
        fi
        export DISPLAY=":$(head -n1 "$work/display")"
    fi
    wine reg add 'HKCU\Software\Wine\AppDefaults\trulimek.exe\Explorer' /v Desktop /d Shortcut /f >/dev/null 2>&1
    # shellcheck disable=SC2086 # the arguments as the shortcut holds them
    (cd "$(winepath -u "$folder")" && exec wine "$target" $arguments) </dev/null >"$work/shortcut.log" 2>&1 &
    pid=$!
    window=""
    end=$((SECONDS + 60))
    while [ -z "$window" ] && [ "$SECONDS" -lt "$end" ] && kill -0 "$pid" 2>/dev/null; do
        window="$(xdotool search --onlyvisible --name '^Trulimek! $' 2>/dev/null | head -n1)" || true
        [ -n "$window" ] || sleep 0.2
    done
    if [ -z "$window" ]; then
        fail "the Start menu entry showed no window \"Trulimek! \""
        kill "$pid" 2>/dev/null || true
    else
        # "Konec", at the right of the row of buttons.
        eval "$(xdotool getwindowgeometry --shell "$window")"
        sleep 0.5
        xdotool mousemove --sync $((X + 212)) $((Y + 13)) click 1
    fi
    status=0
    wait "$pid" || status=$?
    [ -z "$window" ] || [ "$status" -eq 0 ] || fail "the game from the Start menu entry: exit $status"
    wine reg delete 'HKCU\Software\Wine\AppDefaults\trulimek.exe' /f >/dev/null 2>&1 || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
[ -z "$link" ] || run_shortcut

wine msiexec /x "$(winepath -w "$msi")" /qn || fail "uninstall: exit $?"

listing >"$work/after.txt"
if ! diff -u "$work/before.txt" "$work/after.txt"; then
    fail "the uninstall left the above behind"
fi
[ "$failures" -eq 0 ] || exit 1
echo "installer: installed, checked, run from the Start menu entry and uninstalled leaving nothing"
