#!/usr/bin/env bash
# Builds the game and starts it. Works from any folder; installs what building
# and playing need (not the tests' packages).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
trulimek_install "${trulimek_build_packages[@]}"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRULIMEK_UI=ON -DTRULIMEK_TESTS=OFF
cmake --build "$root/build" --target trulimek trulimek-check
exec "$root/build/bin/trulimek" "$@"
