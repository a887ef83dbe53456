#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the benchmarks built and run
# once briefly, and the fuzzer for a bounded time. Works from any folder.
#   TRULIMEK_FUZZ_SECONDS  how long the fuzzer runs (default 120; 0 skips it)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
trulimek_install_deps
jobs="$(nproc)"

echo "== normal build"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRULIMEK_UI=ON -DTRULIMEK_WERROR=ON -DTRULIMEK_BENCH=ON
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== sanitizer build"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRULIMEK_UI=ON -DTRULIMEK_WERROR=ON -DTRULIMEK_SANITIZE=ON
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

if [ -x "$root/scripts/fuzz.sh" ]; then
    echo "== fuzzing"
    "$root/scripts/fuzz.sh" "${TRULIMEK_FUZZ_SECONDS:-120}"
fi

echo "== benchmarks (a short run, to see they work)"
for b in "$root"/build/bin/bench_*; do
    if [ -x "$b" ]; then
        "$b" --benchmark_min_time=0.01
    fi
done
echo "All tests passed."
