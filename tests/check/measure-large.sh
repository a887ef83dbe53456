#!/usr/bin/env bash
# Times the checker on one large generated maze and reports its peak memory.
# A measurement, not a test: run it by hand on a quiet machine.
#   tests/check/measure-large.sh [BUILD_DIR] [SIZE]   (defaults: build, 8192)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
size="${2:-8192}"
checker="$build/bin/trulimek-check"
[ -x "$checker" ] || { echo "no $checker: build first" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
maze="$scratch/maze-$size.bmp"
"$build/bin/trulimek-generate" --size "${size}x${size}" --corridor 5 --wall 3 --format 8 "$maze" >/dev/null
# A maze this large draws the warning that the window passes the screen, so
# the checker's status is 1.
"$checker" "$maze" >/dev/null || true # once to bring the file into the page cache
for run in 1 2 3; do
    /usr/bin/time -f "run $run: %e s elapsed, %M KB peak resident" "$checker" "$maze" 2>&1 >/dev/null | tail -1 || true
done
"$checker" "$maze" || true
