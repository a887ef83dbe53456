#!/usr/bin/env bash
# Builds everything and runs every test, one stage after another: the normal
# build, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# the fuzzer for a bounded time, the benchmarks run once briefly, and each
# other host's own script. Works from any folder; installs what is missing.
#   TRULIMEK_FUZZ_SECONDS  how long the fuzzer runs (default 120; 0 skips it)
#   TRULIMEK_JOBS          parallel build and test jobs (default: all processors)
#   TRULIMEK_BMPSUITE      the public BMP test images (default ../shared/bmpsuite)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
trulimek_install "${trulimek_build_packages[@]}" "${trulimek_test_packages[@]}"
jobs="${TRULIMEK_JOBS:-$(nproc)}"
export TRULIMEK_JOBS="$jobs"
suite="${TRULIMEK_BMPSUITE:-$root/../shared/bmpsuite}"
export TRULIMEK_BMPSUITE="$suite"
# The tests name files in Czech; without any locale Wine cannot make them.
export LANG="${LANG:-C.UTF-8}"

# Runs one stage and says how long it took.
stage() {
    local name="$1" start="$SECONDS"
    shift
    echo "== $name"
    "$@"
    echo "== $name: $((SECONDS - start)) s"
}

normal_build() {
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTRULIMEK_UI=ON -DTRULIMEK_TESTS=ON -DTRULIMEK_WERROR=ON -DTRULIMEK_BENCH=ON -DTRULIMEK_BMPSUITE="$suite"
    cmake --build "$root/build" -j "$jobs"
    ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
}

sanitizer_build() {
    cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DTRULIMEK_UI=ON -DTRULIMEK_TESTS=ON -DTRULIMEK_WERROR=ON -DTRULIMEK_SANITIZE=ON -DTRULIMEK_BMPSUITE="$suite"
    cmake --build "$root/build-asan" -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
}

benchmarks() {
    local b
    for b in "$root"/build/bin/bench_*; do
        "$b" --benchmark_min_time=0.01
    done
}

total="$SECONDS"
if [ ! -d "$suite" ]; then
    echo "== no BMP suite at $suite: the tests that read it skip, the fuzzer seeds from mazes/"
fi
stage "normal build" normal_build
stage "sanitizer build" sanitizer_build
stage "fuzzing" "$root/scripts/fuzz.sh" "${TRULIMEK_FUZZ_SECONDS:-120}"
stage "benchmarks (a short run, to see they work)" benchmarks
# Other hosts, one script each:
stage "Windows" "$root/scripts/test-windows.sh"
stage "browser" "$root/scripts/test-web.sh"
echo "All tests passed in $((SECONDS - total)) s."
