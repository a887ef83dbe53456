#!/usr/bin/env bash
# Fuzzes the picture decoder for a bounded time, then the checker's searches
# against the slow way for a quarter of that, and fails on any finding.
#   scripts/fuzz.sh [SECONDS]   (default 120; 0 skips)
# Builds with clang in build-fuzz and starts from the minimised corpus kept in
# fuzz/corpus, with the seeds of fuzz/make_seeds.py (every header, depth and
# compression, icons and metafiles) and the public BMP suite beside the
# project, or the sample mazes when the suite is not there; all copied into a
# temporary folder. Prints the executions reached. A crashing input is printed
# as hex, to be kept as a regression test.
#   TRULIMEK_FUZZ_KEEP=1  afterwards merges what the run found into fuzz/corpus
#                         (inputs of at most 4 KiB), for the next runs to start
#                         from; such a run does not seed from the BMP suite
set -euo pipefail
seconds="${1:-120}"
if [ "$seconds" = 0 ]; then
    echo "fuzz: skipped"
    exit 0
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib.sh"
build="$root/build-fuzz" # the fuzz preset's
suite="${TRULIMEK_BMPSUITE:-$root/../shared/bmpsuite}"

in_root cmake --preset fuzz >/dev/null
in_root cmake --build --preset fuzz -j "${TRULIMEK_JOBS:-$(nproc)}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp "$root"/fuzz/corpus/* "$work/corpus/"
python3 "$root/fuzz/make_seeds.py" "$work/seeds"
cp "$work"/seeds/* "$work/corpus/"
if [ "${TRULIMEK_FUZZ_KEEP:-0}" = 1 ]; then
    # What is kept goes into the repository: nothing grown from the suite's files.
    echo "fuzz: keeping what this run finds, so seeding from fuzz/corpus, fuzz/make_seeds.py and the sample mazes, not the BMP suite"
    seeds=("$root/mazes")
elif [ -d "$suite" ]; then
    echo "fuzz: seeding from fuzz/corpus, fuzz/make_seeds.py and the BMP suite at $suite"
    seeds=("$suite")
else
    echo "fuzz: no BMP suite at $suite; seeding from fuzz/corpus, fuzz/make_seeds.py and the sample mazes"
    seeds=("$root/mazes")
fi
find "${seeds[@]}" -name '*.bmp' -exec cp --backup=numbered {} "$work/corpus/" \;

# Runs one fuzz target for a time over a corpus folder; on a finding prints
# the end of its log and each finding as hex, and fails.
#   fuzz_target TARGET SECONDS MAX_LEN CORPUS WHAT
fuzz_target() {
    local target="$1" secs="$2" max_len="$3" corpus="$4" what="$5"
    local log="$work/$target.log" findings="$work/$target-findings"
    mkdir -p "$findings"
    local status=0
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/bin/$target" -max_total_time="$secs" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || status=$?
    local executions
    executions="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
    echo "fuzz: $what, ${executions:-?} executions in $secs s, corpus of $(find "$corpus" -type f | wc -l) inputs"
    if [ "$status" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
        tail -n 60 "$log"
        for f in "$findings"/*; do
            [ -f "$f" ] || continue
            echo "finding $(basename "$f") ($(stat -c %s "$f") bytes):"
            od -An -tx1 -v "$f" | head -n 200
        done
        echo "fuzz: $what FAILED (exit $status)"
        exit 1
    fi
}

fuzz_target fuzz_decode "$seconds" 65536 "$work/corpus" "the decoder"
# Then the checker's searches, on small pictures drawn from nothing.
mkdir "$work/check-corpus"
fuzz_target fuzz_check $(((seconds + 3) / 4)) 300 "$work/check-corpus" "the checker"

if [ "${TRULIMEK_FUZZ_KEEP:-0}" = 1 ]; then
    # Only what the fuzzer made (named by their hash), never a seed, and of
    # those only what adds coverage.
    mkdir "$work/small"
    find "$work/corpus" -regextype posix-extended -type f -size -4097c -regex '.*/[0-9a-f]{40}' -exec cp {} "$work/small/" \;
    "$build/bin/fuzz_decode" -merge=1 -max_len=4096 "$root/fuzz/corpus" "$work/small" >"$work/merge.log" 2>&1
    echo "fuzz: fuzz/corpus now holds $(find "$root/fuzz/corpus" -type f | wc -l) inputs"
fi
