#!/usr/bin/env bash
# Builds the page with emscripten into build-web/site; with --serve, then
# serves it on http://127.0.0.1:8000/ (or the PORT given) until Ctrl+C.
#   build-web.sh [--serve [PORT]]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${TRULIMEK_JOBS:-$(nproc)}"
source "$root/scripts/lib.sh"
command -v emcc >/dev/null || {
    echo "build-web.sh: emscripten is missing (apt install emscripten)" >&2
    exit 1
}
# A folder configured from web/ alone, before the page was built by the root
# project, is started afresh.
if grep -qs "^CMAKE_HOME_DIRECTORY:INTERNAL=$root/web\$" "$root/build-web/CMakeCache.txt"; then
    rm -rf "$root/build-web"
fi
in_root cmake --preset web >/dev/null
in_root cmake --build --preset web -j "$jobs"
if [ "${1:-}" = "--serve" ]; then
    exec python3 "$root/web/serve.py" "$root/build-web/site" "${2:-8000}"
fi
