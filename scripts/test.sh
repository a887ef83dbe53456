#!/usr/bin/env bash
# Builds everything and runs every test, one stage after another: the normal
# build, its tools' suites again as a user who is not root, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzzer for a
# bounded time, the benchmarks run once briefly, each other host's own
# script, and the README's commands as written (test-readme.sh). Works from any folder; installs what is missing.
#   TRULIMEK_FUZZ_SECONDS  how long the fuzzer runs (default 120; 0 skips it)
#   TRULIMEK_JOBS          parallel build and test jobs (default: all processors)
#   TRULIMEK_BMPSUITE      the public BMP test images (default ../shared/bmpsuite)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib.sh"
test_setup
export TRULIMEK_JOBS="$jobs"
export TRULIMEK_BMPSUITE="$suite"
# The tests name files in Czech; without any locale Wine cannot make them.
export LANG="${LANG:-C.UTF-8}"

normal_build() {
    in_root cmake --preset default -DTRULIMEK_BMPSUITE="$suite"
    in_root cmake --build --preset default -j "$jobs"
    in_root ctest --preset default -j "$jobs"
}

sanitizer_build() {
    in_root cmake --preset asan -DTRULIMEK_BMPSUITE="$suite"
    in_root cmake --build --preset asan -j "$jobs"
    # The test preset sets the sanitizers' options (leaks reported, a stack
    # for each finding, the first one ends the test).
    in_root ctest --preset asan -j "$jobs"
}

# The command-line tools' suites again as a user who is not root, whose
# rights do not reach every file (a read-only one, another's folder).
# Run as root (CI), they run as nobody with a temporary folder of its own;
# run by anyone else, the normal build already ran them so.
unprivileged_tools() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "not root: the normal build ran them as $(id -un)"
        return
    fi
    local tmp suite_binary
    tmp="$(mktemp -d)"
    chown nobody:nogroup "$tmp"
    for suite_binary in safefile_tests output_file_tests generate_cli_tests check_cli_tests replay_tests large_file_tests; do
        echo "-- $suite_binary as nobody"
        setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all \
            env HOME="$tmp" TMPDIR="$tmp" "$root/build/bin/$suite_binary" --gtest_brief=1 \
            || { rm -rf "$tmp"; return 1; }
    done
    rm -rf "$tmp"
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
stage "the tools as a user who is not root" unprivileged_tools
stage "sanitizer build" sanitizer_build
stage "fuzzing" "$root/scripts/fuzz.sh" "${TRULIMEK_FUZZ_SECONDS:-120}"
stage "benchmarks (a short run, to see they work)" benchmarks
# Other hosts, one script each:
stage "Windows" "$root/scripts/test-windows.sh"
stage "browser" "$root/scripts/test-web.sh"
stage "the README's commands, as written" "$root/scripts/test-readme.sh"
echo "All tests passed in $((SECONDS - total)) s."
