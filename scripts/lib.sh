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
