#!/usr/bin/env bash
# The Debian packages the project needs, in two lists: what building and
# playing need (run.sh), and what only the tests add (test.sh).
# Sourced by run.sh and test.sh; uses sudo when not run as root.
set -euo pipefail

# Building the game and the checker, and playing.
trulimek_build_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxcb1-dev
    fonts-dejavu-core fonts-dejavu-extra fontconfig qt6-translations-l10n
    nlohmann-json3-dev
)

# Only the tests, benchmarks, fuzzer and package checks. gtk-update-icon-cache
# keeps the icon theme's index: without it Qt's file dialog looks for each
# icon file by file, some 30000 lookups, too slow for the test under strace.
trulimek_test_packages=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool x11-apps x11-utils imagemagick strace gtk-update-icon-cache openbox
    desktop-file-utils appstream dpkg-dev file lintian
    python3
    g++-mingw-w64-x86-64-posix wine wine64 fonts-wine wixl locales
    emscripten nodejs chromium chromium-driver python3-selenium
    webkit2gtk-driver firefox-esr
)

# apt-get with these arguments, as root, waiting up to 15 minutes for
# another apt to finish. An install waits for dpkg's lock itself
# (DPkg::Lock::Timeout); `apt-get update` fails at once while the package
# lists' lock is held, so it is tried again every 5 s.
trulimek_apt_get() {
    local sudo=() errors rc end=$((SECONDS + 900))
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    errors="$(mktemp)"
    while :; do
        rc=0
        # In English, so the lock's message is known.
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C LANGUAGE= \
            apt-get -o DPkg::Lock::Timeout=900 "$@" 2>"$errors" || rc=$?
        cat "$errors" >&2
        if [ "$rc" -eq 0 ] || ! grep -q '^E: Could not get lock' "$errors" || [ "$SECONDS" -ge "$end" ]; then
            break
        fi
        echo "apt-get: another apt holds its lock; trying again in 5 s" >&2
        sleep 5
    done
    rm -f "$errors"
    return "$rc"
}

# Installs those of the named packages that are missing.
trulimek_install() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    trulimek_apt_get update
    trulimek_apt_get install -y --no-install-recommends "${missing[@]}"
    # A package that adds an icon after the icon theme's trigger has run (wine
    # does, through its alternatives) leaves the theme's index older than its
    # folders; Qt then ignores the index and looks for each icon file by file.
    if command -v gtk-update-icon-cache >/dev/null && [ -d /usr/share/icons/hicolor ]; then
        "${sudo[@]}" gtk-update-icon-cache --force --quiet /usr/share/icons/hicolor
    fi
}
