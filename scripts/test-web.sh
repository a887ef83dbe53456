#!/usr/bin/env bash
# Builds the browser version with emscripten and runs its tests: the replay
# tool compiled to WebAssembly, under Node, on the native tool's own tests and
# scenarios; the page and the checker's page in headless Chromium. Works from
# any folder; installs what is missing.
#   TRULIMEK_JOBS  parallel build jobs (default: all processors)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
trulimek_install "${trulimek_build_packages[@]}" "${trulimek_test_packages[@]}"
jobs="${TRULIMEK_JOBS:-$(nproc)}"

"$root/scripts/build-web.sh"

# A native build of the tests that drive the WebAssembly builds.
host="$root/build-web-host"
cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRULIMEK_UI=OFF -DTRULIMEK_TESTS=ON -DTRULIMEK_WERROR=ON -DTRULIMEK_WEB_BUILD="$root/build-web"
cmake --build "$host" -j "$jobs" --target replay_node_tests trulimek-check window_cases_json
ctest --test-dir "$host" --output-on-failure -j "$jobs" -R '^(wasm\.|web_)'
