#!/usr/bin/env bash
# Peak memory of trulimek-generate against the picture it makes (4 bytes a
# pixel in memory), at 1024, 4096 and 16384 pixels square. A measurement,
# not a test: run it by hand.
#   bench/generate/measure-memory.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
generator="$build/bin/trulimek-generate"
[ -x "$generator" ] || { echo "no $generator: build first" >&2; exit 1; }
for args in "1024 5 3" "4096 5 3" "16384 5 3" "4096 1 1" "16384 1 1"; do
    set -- $args
    picture=$(( $1 * $1 * 4 / 1024 ))
    /usr/bin/time -f "%e %M" "$generator" --size "$1x$1" --corridor "$2" --wall "$3" --format rle8 /dev/null \
        2>&1 >/dev/null | tail -1 | {
        read -r seconds peak
        echo "$1 x $1, corridor $2, wall $3: $seconds s, peak $peak KB, picture $picture KB," \
            "ratio $(awk "BEGIN { printf \"%.2f\", $peak / $picture }")"
    }
done
