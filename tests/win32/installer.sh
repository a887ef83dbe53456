#!/usr/bin/env bash
# The MSI under Wine: a silent per-user install, what it puts where (the
# programs, the samples, the Start menu entry, the installed-apps entry with
# version and publisher), a silent uninstall, and a listing of the prefix's
# files and of its registry keys for the game before and after that shows
# nothing left.
#   installer.sh BUILD_DIR VERSION
# Builds the installer target first. Uses WINEPREFIX when set.
set -euo pipefail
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

wine msiexec /x "$(winepath -w "$msi")" /qn || fail "uninstall: exit $?"

listing >"$work/after.txt"
if ! diff -u "$work/before.txt" "$work/after.txt"; then
    fail "the uninstall left the above behind"
fi
[ "$failures" -eq 0 ] || exit 1
echo "installer: installed, checked and uninstalled leaving nothing"
