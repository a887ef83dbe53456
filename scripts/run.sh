#!/usr/bin/env bash
# Builds the game and starts it. Works from any folder; installs what building
# and playing need (not the tests' packages).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
source "$root/scripts/lib.sh"
trulimek_install "${trulimek_build_packages[@]}"

# The default preset, without what only the tests' packages give.
in_root cmake --preset default -DTRULIMEK_TESTS=OFF -DTRULIMEK_BENCH=OFF
in_root cmake --build --preset default --target trulimek trulimek-check
exec "$root/build/bin/trulimek" "$@"
