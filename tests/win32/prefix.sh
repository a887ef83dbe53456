# The Windows end-to-end scripts' Wine prefix and paths, sourced after
# tests/support/e2e.sh: a fresh one of their own in `work`, unless
# WINEPREFIX names one already prepared for this run. A prefix of their own
# (some 700 MB) goes however the script ends; screenshots and logs stay when
# the test failed.
own_prefix=""

e2e_cleanup() {
    if [ -n "$own_prefix" ]; then
        WINEPREFIX="$own_prefix" wineserver -k 2>/dev/null || true
        rm -rf "$own_prefix"
    fi
}

export WINEDEBUG=-all
if [ -z "${WINEPREFIX:-}" ]; then
    own_prefix="$work/prefix"
    export WINEPREFIX="$own_prefix"
    # No .NET or web browser engine: the game needs neither.
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >"$work/wineboot.log" 2>&1
    wineserver -w
fi

# A file as Windows sees it, on the drive that maps the root.
windows_path() { echo "Z:$(echo "$1" | tr / '\\')"; }
