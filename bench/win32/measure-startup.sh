#!/usr/bin/env bash
# Time from process start to the first frame on screen under Wine and Xvfb:
# trulimek.exe beside the minimal Win32 window, by bench/startup/measure.py
# (one pixel of the client area watched until it changes).
#   measure-startup.sh BUILD_DIR [RUNS]
# Uses WINEPREFIX when given, else a fresh prefix in a temporary folder; with
# TRULIMEK_WINE_DESKTOP=1 that prefix shows its windows in a Wine desktop of
# its own instead of as X windows of their own. The
# Wine server is kept running between runs, as it is on a desktop that has
# started one Windows program already.
set -euo pipefail
build="$(realpath "$1")"
runs="${2:-15}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
export WINEDEBUG=-all
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX="$work/prefix"
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
    wineserver -w
    if [ "${TRULIMEK_WINE_DESKTOP:-0}" = 1 ]; then
        wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
        wineserver -w
    fi
fi
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
wineserver -p </dev/null >/dev/null 2>&1 || true # already running: it stays
for program in trulimek startup_minimal_win32; do
    cat >"$work/$program" <<WRAPPER
#!/bin/sh
WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all exec wine '$build/bin/$program.exe'
WRAPPER
    chmod +x "$work/$program"
done
python3 "$here/../startup/measure.py" --runs "$runs" "$work/trulimek" "$work/startup_minimal_win32"
