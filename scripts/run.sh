#!/usr/bin/env bash
# Builds the game and starts it. Works from any folder; installs what is missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
trulimek_install_deps

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRULIMEK_UI=ON
cmake --build "$root/build"
if [ -x "$root/build/bin/trulimek" ]; then
    exec "$root/build/bin/trulimek" "$@"
fi
echo "Built the game core; the window is not built yet (build/bin has no trulimek)."
