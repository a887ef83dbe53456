#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Sourced by run.sh and test.sh; uses sudo when not run as root.
set -euo pipefail

trulimek_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev fonts-dejavu-core fonts-dejavu-extra fontconfig qt6-translations-l10n
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    nlohmann-json3-dev
    xvfb xauth xdotool x11-apps imagemagick strace
    desktop-file-utils appstream dpkg-dev file
    python3
)

trulimek_install_deps() {
    local missing=()
    local pkg
    for pkg in "${trulimek_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
