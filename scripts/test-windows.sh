#!/usr/bin/env bash
# The Windows programs: cross-built with MinGW-w64, their tests run under
# Wine through CTest (the window tests under Xvfb), the portable ZIP made and
# checked, the game played end to end under Wine and Xvfb, and maximised and
# restored under openbox. Each run uses fresh Wine prefixes in a temporary
# folder. Works from any folder; installs what is missing.
#   TRULIMEK_JOBS       parallel build and test jobs (default: all processors)
#   TRULIMEK_BMPSUITE   the public BMP test images (default ../shared/bmpsuite)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib.sh"
test_setup
build="$root/build-windows"
work="$(mktemp -d)"
# Each prefix holds some 700 MB: its Wine server is ended and it is removed
# however the run ends.
cleanup() {
    local p
    for p in "$work"/prefix-*; do
        if [ -d "$p" ]; then
            WINEPREFIX="$p" wineserver -k 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT

export WINEDEBUG=-all


# The window's captions are also checked in a Czech locale.
czech_locale() {
    if ! locale -a | grep -qix 'cs_CZ\.utf-\?8'; then
        local sudo=()
        [ "$(id -u)" -eq 0 ] || sudo=(sudo)
        "${sudo[@]}" localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8
    fi
}

build_windows() {
    in_root cmake --preset mingw -DTRULIMEK_BMPSUITE="$suite"
    in_root cmake --build --preset mingw -j "$jobs"
}

# The window tests run inside a Wine desktop of its own, so no window
# manager is needed to show and hide windows promptly.
tests_under_wine() {
    local prefix="$work/prefix-tests"
    new_prefix "$prefix"
    WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
    WINEPREFIX="$prefix" wineserver -w
    # One Wine server for the whole run: left to itself it ends a few
    # seconds after its last program, and a program that starts just then
    # finds it gone.
    WINEPREFIX="$prefix" wineserver -p </dev/null >/dev/null 2>&1
    # Its service programs start with the first program and keep what it
    # was given as output open: here that is nothing, not a test's pipe.
    WINEPREFIX="$prefix" wine cmd /c exit </dev/null >/dev/null 2>&1
    # A failed test is not run again: where Wine fails to start one of our
    # programs, the tests start it once more themselves and say so.
    # The Wine desktop starts with the first program that makes a window and
    # goes with the last; window tests that start side by side while it
    # comes or goes can find no window handle. It stands for the whole run.
    WINEPREFIX="$prefix" xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
        wine explorer /desktop=Default,1280x1024 </dev/null >/dev/null 2>&1 &
        for _ in $(seq 100); do
            xdotool search --name "Wine desktop" >/dev/null 2>&1 && break
            sleep 0.2
        done
        ctest --test-dir "$1" --output-on-failure -j "$2"' sh "$build" "$jobs"
    WINEPREFIX="$prefix" wineserver -k || true
}

# The game's own windows as X windows, so xdotool finds them by caption.
end_to_end() {
    local prefix="$work/prefix-e2e"
    new_prefix "$prefix"
    WINEPREFIX="$prefix" "$root/tests/win32/e2e.sh" "$build/bin/trulimek.exe"
}

# The same windows under a window manager: maximised and restored by it.
window_manager() {
    local prefix="$work/prefix-wm"
    new_prefix "$prefix"
    WINEPREFIX="$prefix" "$root/tests/win32/window-manager.sh" "$build/bin/trulimek.exe"
}

total="$SECONDS"
czech_locale
stage "Windows build" build_windows
stage "Windows tests under Wine" tests_under_wine
stage "Windows end to end under Wine" end_to_end
stage "Windows under a window manager" window_manager
echo "Windows: all tests passed in $((SECONDS - total)) s."
