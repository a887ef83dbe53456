#!/usr/bin/env bash
# Builds the page with emscripten into build-web/site; with --serve, then
# serves it on http://127.0.0.1:8000/ (or the PORT given) until Ctrl+C.
#   build-web.sh [--serve [PORT]]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${TRULIMEK_JOBS:-$(nproc)}"
command -v emcmake >/dev/null || {
    echo "build-web.sh: emscripten is missing (apt install emscripten)" >&2
    exit 1
}
emcmake cmake -S "$root/web" -B "$root/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRULIMEK_WERROR=ON >/dev/null
cmake --build "$root/build-web" -j "$jobs"
if [ "${1:-}" = "--serve" ]; then
    exec python3 "$root/web/serve.py" "$root/build-web/site" "${2:-8000}"
fi
