#!/usr/bin/env bash
# What the build and test scripts share. Sourced by them after they set
# `root` (the project's folder).

# Runs one stage and says how long it took.
stage() {
    local name="$1" start="$SECONDS"
    shift
    echo "== $name"
    "$@"
    echo "== $name: $((SECONDS - start)) s"
}

# Runs a command in the project's folder, where CMake finds the presets
# (cmake --build --preset and ctest --preset look only there), so the
# scripts work from any folder.
in_root() {
    (cd "$root" && "$@")
}

# For the test scripts: installs what building and testing need, and sets
# `jobs` (TRULIMEK_JOBS, default all processors) and `suite`
# (TRULIMEK_BMPSUITE, the public BMP test images, default ../shared/bmpsuite).
test_setup() {
    source "$root/scripts/deps.sh"
    trulimek_install "${trulimek_build_packages[@]}" "${trulimek_test_packages[@]}"
    jobs="${TRULIMEK_JOBS:-$(nproc)}"
    suite="${TRULIMEK_BMPSUITE:-$root/../shared/bmpsuite}"
}

# A fresh Wine prefix at $1: no .NET or web browser engine, which the game
# needs neither. Wine's own fonts (fonts-wine) go into its fonts folder,
# where Debian's Wine looks for them: without them it draws every face in
# DejaVu Sans.
new_prefix() {
    WINEPREFIX="$1" WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
    WINEPREFIX="$1" wineserver -w
    cp /usr/share/wine/fonts/* "$1/drive_c/windows/Fonts/"
}
