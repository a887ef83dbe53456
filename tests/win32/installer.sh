#!/usr/bin/env bash
# The MSI under Wine, into its default folder and into two of the user's
# choosing (INSTALLDIR, one with spaces and Czech letters): each time a
# silent per-user install, what it puts where (the programs, the samples,
# the Start menu entry, the installed-apps entry with version, publisher and
# icon), the installed checker run, a silent uninstall, and a listing of the
# prefix's files and of its registry keys for the game before and after
# that shows nothing left. From the default folder, the game is also
# started from the Start menu entry to its window and ended.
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
    wine reg query 'HKCU\Software\Microsoft\Installer' /s 2>/dev/null | grep -i trulimek || true
}
echo "$msi: $(stat -c %s "$msi") bytes"
# The folders that hold the chosen install folders are the user's, there
# before: Windows Installer removes the folders it knows (the install
# folder and those in it), not a parent that INSTALLDIR made it create.
mkdir -p "$prefix/drive_c/Games" "$prefix/drive_c/Hry a zábava/Jiří"
listing >"$work/before.txt"
home="$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)"

# The Start menu entry runs the game to its window, and "Konec" ends it
# with exit code 0: its target in its working folder, with its arguments, as
# the Start menu follows it (tests/win32/shortcut.py reads them). The game
# runs on a Wine desktop without a size, which is no virtual desktop, so its
# window is an X window of its own that xdotool finds by caption.
# The Start menu entry's target, working folder and arguments: `target`,
# `folder`, `arguments`; the first two must be the installed game's.
read_shortcut() {
    if ! { read -r target && read -r folder && read -r arguments; } < <(python3 "$here/shortcut.py" "$link"); then
        fail "the Start menu entry is no shortcut"
        return 1
    fi
    [ "$(winepath -u "$folder")" -ef "$dir" ] || fail "the Start menu entry's working folder is $folder"
    [ "$(winepath -u "$target")" -ef "$dir/trulimek.exe" ] && return 0
    # The link information holds the target in the ANSI code page, which
    # has no ř: the shell then follows the shortcut's item list, and the
    # working folder, in Unicode, names the folder.
    [ "${target##*\\}" = trulimek.exe ] && ! LC_ALL=C grep -q '^[ -~]*$' <<<"$dir" \
        || fail "the Start menu entry's target is $target"
}

run_shortcut() {
    local xvfb_pid="" pid window status end target folder arguments
    read_shortcut || return 0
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

# One install into INTO (a Windows path; empty for the default folder),
# checked, and its uninstall.
install_and_uninstall() {
    local into="$1" options=() dir entry icon link file target folder arguments
    if [ -n "$into" ]; then
        options=("INSTALLDIR=$into")
        dir="$prefix/drive_c/$(echo "${into#C:\\}" | tr '\\' /)"
    else
        dir="$home/AppData/Local/Programs/Trulimek"
    fi
    echo "installer: into ${into:-the default folder}"
    wine msiexec /i "$(winepath -w "$msi")" /qn "${options[@]}" || fail "install: exit $?"
    for file in trulimek.exe trulimek-check.exe trulimek-generate.exe README.txt LICENSE.txt; do
        [ -s "$dir/$file" ] || fail "not installed: $dir/$file"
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
    # Its icon: Windows Installer keeps ARPPRODUCTICON as the product's
    # ProductIcon, a copy of the game's icon.
    icon="$(wine reg query 'HKCU\Software\Microsoft\Installer\Products' /s 2>/dev/null \
        | sed -n 's/^ *ProductIcon *REG_SZ *//p' | tr -d '\r' | head -1)"
    [ -n "$icon" ] && cmp -s "$(winepath -u "$icon")" "$build/windows/trulimek.ico" \
        || fail "the installed-apps entry has not the game's icon${icon:+ ($icon)}"
    # The installed checker runs from where the installer put it.
    wine "$dir/trulimek-check.exe" "$dir/mazes/03-spiral.bmp" >"$work/check.txt" || fail "the installed checker: exit $?"
    if [ -z "$into" ]; then
        [ -z "$link" ] || run_shortcut
    else
        [ -z "$link" ] || read_shortcut || true
    fi

    wine msiexec /x "$(winepath -w "$msi")" /qn || fail "uninstall: exit $?"
    listing >"$work/after.txt"
    if ! diff -u "$work/before.txt" "$work/after.txt"; then
        fail "the uninstall from ${into:-the default folder} left the above behind"
    fi
}

install_and_uninstall ""
install_and_uninstall 'C:\Games\Trulimek\'
install_and_uninstall 'C:\Hry a zábava\Jiří\Trulimek\'
[ "$failures" -eq 0 ] || exit 1
echo "installer: installed into three folders, checked, run from the Start menu entry and uninstalled leaving nothing"
