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
    xvfb xauth xdotool x11-apps x11-utils imagemagick strace gtk-update-icon-cache
    desktop-file-utils appstream dpkg-dev file lintian
    python3
    g++-mingw-w64-x86-64-posix wine wine64 fonts-wine wixl locales
    emscripten nodejs chromium chromium-driver python3-selenium
)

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
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
        install -y --no-install-recommends "${missing[@]}"
    # A package that adds an icon after the icon theme's trigger has run (wine
    # does, through its alternatives) leaves the theme's index older than its
    # folders; Qt then ignores the index and looks for each icon file by file.
    if command -v gtk-update-icon-cache >/dev/null && [ -d /usr/share/icons/hicolor ]; then
        "${sudo[@]}" gtk-update-icon-cache --force --quiet /usr/share/icons/hicolor
    fi
}
