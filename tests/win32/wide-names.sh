#!/usr/bin/env bash
# The console tools under Wine with names Windows' ANSI code page cannot
# hold: Czech letters, a space and an emoji (outside the BMP), given on the
# command line through cmd /c, with the console's code page 437, 852 and
# 65001, and the output to the console, a file and a pipe.
#   wide-names.sh trulimek-check.exe trulimek-replay.exe maze.bmp
# Uses WINEPREFIX when set (the test run's prefix), otherwise Wine's default.
# A console needs a terminal: script(1) gives Wine one, and Wine's console
# draws what the program wrote on it, as UTF-8.
set -euo pipefail
check="$(realpath "$1")"
replay="$(realpath "$2")"
maze="$(realpath "$3")"
export WINEDEBUG=-all
# Wine takes the Unix words and names as UTF-8 under a UTF-8 locale; its
# ANSI code page is then 1252, which has no ž, ř or emoji.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
folder='Stažené soubory'
name='café 🐭 Jiří.bmp'
mkdir "$folder"
cp "$maze" "$folder/$name"
cp "$check" trulimek-check.exe
cp "$replay" trulimek-replay.exe
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# A console case that failed: what that console showed, at once.
fail_console() {
    fail "$@"
    sed 's/^/    | /' console.txt
}

# Runs a cmd /c command line in a console with the code page set; what the
# console showed goes to console.txt (without the terminal's control
# sequences and carriage returns, and without script's own first and last
# lines, which name the command); the exit status is the command's.
# A console in which cmd never got as far as chcp is Wine failing to start
# (seen once in a hundred runs with other Wine tests starting beside this
# one), not the tool: that command line is run once more, and said so.
in_console() {
    local page="$1"
    shift
    local status attempt
    for attempt in 1 2; do
        status=0
        script -qec "wine cmd /c chcp $page \\& $*" console.raw >/dev/null 2>&1 || status=$?
        sed -e '/^Script started on /d' -e '/^Script done on /d' \
            -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' console.raw >console.txt
        grep -q "Active code page:" console.txt && break
        [ "$attempt" = 2 ] || echo "note: cmd did not start in the console (status $status), once more: $*"
    done
    return "$status"
}

# What the console showed, or the file, holds the line.
holds() {
    grep -qF -- "$2" "$1"
}

quoted="\"$folder\\$name\""
for page in 437 852 65001; do
    # The console: Wine draws the emoji's two UTF-16 halves as two U+FFFD,
    # so there the check is on the Czech letters around it.
    status=0
    in_console "$page" "trulimek-check.exe $quoted" || status=$?
    [ "$status" -eq 0 ] || fail_console "console, code page $page: exit $status"
    holds console.txt "Active code page: $page" || fail_console "console, code page $page: chcp did not take"
    holds console.txt "$folder\\café " || fail_console "console, code page $page: the folder and café are not shown right"
    holds console.txt " Jiří.bmp: 404 x 404 pixels" || fail_console "console, code page $page: Jiří is not shown right"
    # A name that does not exist: the message on standard error, in the console.
    status=0
    in_console "$page" "trulimek-check.exe \"$folder\\chybí ř.bmp\"" || status=$?
    [ "$status" -eq 2 ] || fail "console, code page $page, missing file: exit $status, not 2"
    holds console.txt "chybí ř.bmp: the game refuses this file: Cannot open file" \
        || fail "console, code page $page: the error names the file wrongly"

    # A file, redirected by cmd: UTF-8 bytes, the whole name.
    rm -f out.txt
    status=0
    in_console "$page" "trulimek-check.exe $quoted \\> out.txt" || status=$?
    [ "$status" -eq 0 ] || fail "file, code page $page: exit $status"
    holds out.txt "$folder\\$name: 404 x 404 pixels" || fail "file, code page $page: $(head -1 out.txt)"

    # A pipe to a Unix reader. script(1) runs this with $SHELL, which may be
    # a plain POSIX shell (CI's root has /bin/sh): the tool's status is kept
    # in a file rather than through bash's PIPESTATUS.
    for attempt in 1 2; do
        rm -f pipe.status
        script -qec "(wine cmd /c chcp $page \\& trulimek-check.exe $quoted; echo \$? >pipe.status) | cat >pipe.txt" \
            /dev/null >/dev/null 2>&1 || true
        status="$(cat pipe.status 2>/dev/null || echo none)"
        grep -q "Active code page:" pipe.txt && break
        [ "$attempt" = 2 ] || echo "note: cmd did not start for the pipe (status $status), once more"
    done
    [ "$status" = 0 ] || fail "pipe, code page $page: exit $status"
    holds pipe.txt "$folder\\$name: 404 x 404 pixels" || fail "pipe, code page $page: $(tail -n +2 pipe.txt | head -1)"
done

# Output files named so, and the replay tool's maze.
rm -f "$folder/cesta ř 🐭.bmp"
status=0
in_console 852 "trulimek-check.exe --route \"$folder\\cesta ř 🐭.bmp\" $quoted" || status=$?
[ "$status" -eq 0 ] || fail "--route: exit $status"
[ -s "$folder/cesta ř 🐭.bmp" ] || fail "--route: no file $folder/cesta ř 🐭.bmp"
printf 'tick\n' >steps.txt
status=0
in_console 852 "trulimek-replay.exe $quoted \\< steps.txt \\> replay.txt" || status=$?
[ "$status" -eq 0 ] || fail "replay: exit $status"
[ "$(wc -l <replay.txt)" -eq 2 ] || fail "replay: $(cat replay.txt)"

if [ "$failures" -ne 0 ]; then
    echo "$failures failures; the last console showed:"
    cat console.txt
    exit 1
fi
echo "wide names: all held"
