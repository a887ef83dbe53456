#!/usr/bin/env bash
# The README's commands as a new user runs them: each shell block of its
# "Installing on Debian", "Windows" and "In the browser" sections, found by
# its heading and run as written in a fresh clone of this repository's HEAD,
# then what the README says comes out of it (the .deb, the ZIP and the MSI,
# the site). Their builds are a user's, where warnings do not stop the build:
# here none may be printed. The Windows and browser blocks are Release
# builds; the default preset is built in Release too, with warnings as
# errors (the optimiser warns of what it does not see at -O2).
# Installing the .deb (sudo apt install) runs only as root, as in CI;
# otherwise sudo is a stand-in that says what it skipped. Works from any
# folder; installs what is missing.
#   TRULIMEK_JOBS  parallel jobs for the Release build (default: all processors)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib.sh"
test_setup

scratch="$(mktemp -d)"
server=""
cleanup() {
    if [ -n "$server" ]; then
        kill -- "-$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
clone="$scratch/trulimek"
git clone -q "$root" "$clone"
git -C "$clone" checkout -q "$(git -C "$root" rev-parse HEAD)"
# The project's shared files (the BMP suite) lie beside the project.
if [ -d "$root/../shared" ]; then
    ln -s "$(cd "$root/../shared" && pwd)" "$scratch/shared"
fi

fail() {
    echo "test-readme.sh: $*" >&2
    exit 1
}

# The indented lines of the README's section headed "## $1", unindented.
readme_block() {
    awk -v heading="## $1" '
        $0 == heading { inside = 1; next }
        /^## / { inside = 0 }
        inside && /^    / { print substr($0, 5) }' "$root/README.md"
}

# What a user who is not root cannot run here: said, not done.
not_root_sudo='sudo() { echo "test-readme.sh: not root, so skipped: sudo $*"; }'
# Root without sudo installed runs the command itself, as sudo would.
root_sudo='command -v sudo >/dev/null || sudo() { "$@"; }'

# Runs the block under heading $1 in the clone, its output also in $2; then
# no line of it may be a compiler's warning.
run_block() {
    local heading="$1" log="$2" block prelude
    block="$(readme_block "$heading")"
    [ -n "$block" ] || fail "README.md has no shell block under '## $heading'"
    if [ "$(id -u)" -eq 0 ]; then prelude="$root_sudo"; else prelude="$not_root_sudo"; fi
    printf '    $ %s\n' "${block//$'\n'/$'\n'    $ }"
    # The user answers yes where apt asks.
    (cd "$clone" && APT_CONFIG="$scratch/apt.conf" bash -euo pipefail -c "$prelude
$block" </dev/null) 2>&1 | tee "$log"
    if grep -n 'warning:' "$log"; then
        fail "the block under '## $heading' printed warnings (above)"
    fi
}
echo 'APT::Get::Assume-Yes "true";' > "$scratch/apt.conf"

debian() {
    local deb installed_before=no
    deb="$(readme_block "Installing on Debian" | grep -o 'trulimek_[^ ]*\.deb' | head -n 1)"
    [ -n "$deb" ] || fail "the Debian block names no .deb"
    if dpkg -s trulimek >/dev/null 2>&1; then installed_before=yes; fi
    run_block "Installing on Debian" "$scratch/debian.log"
    [ -f "$clone/build/$deb" ] || fail "no build/$deb after the Debian block"
    local contents
    contents="$(dpkg-deb -c "$clone/build/$deb")"
    for f in usr/games/trulimek usr/games/trulimek-check usr/games/trulimek-generate \
        usr/share/trulimek/mazes/ usr/share/applications/; do
        grep -q "\./$f" <<<"$contents" || fail "$deb holds no $f"
    done
    if [ "$(id -u)" -ne 0 ]; then
        echo "== not root: $deb was built, not installed"
        return
    fi
    local sample
    sample="$(find /usr/share/trulimek/mazes -name '*.bmp' | sort | head -n 1)"
    [ -n "$sample" ] || fail "no sample maze in /usr/share/trulimek/mazes after installing"
    /usr/games/trulimek-check "$sample" >/dev/null || fail "/usr/games/trulimek-check $sample failed"
    /usr/games/trulimek-generate --seed 7 "$scratch/maze.bmp" >/dev/null || fail "/usr/games/trulimek-generate failed"
    if [ "$installed_before" = yes ]; then
        echo "== trulimek was installed before the test: left installed"
        return
    fi
    # As the README says it is removed.
    apt-get remove -y trulimek </dev/null
    [ ! -e /usr/games/trulimek-check ] || fail "/usr/games/trulimek-check is left after apt remove"
}

windows() {
    local msi zip
    msi="$(grep -o 'trulimek-[0-9.]*-win64\.msi' "$root/README.md" | head -n 1)"
    [ -n "$msi" ] || fail "the README names no .msi"
    run_block "Windows" "$scratch/windows.log"
    # "Both print the file they wrote."
    zip="$(grep -o '[^ ]*\.zip' "$scratch/windows.log" | tail -n 1)"
    [ -n "$zip" ] && [ -f "$zip" ] || fail "the Windows block printed no ZIP it wrote"
    grep -q "$msi" "$scratch/windows.log" || fail "the Windows block did not print $msi"
    [ -f "$clone/build-windows/$msi" ] || fail "no build-windows/$msi"
    local listing
    listing="$(unzip -Z1 "$zip")"
    for f in trulimek.exe trulimek-check.exe trulimek-generate.exe README.txt LICENSE.txt; do
        grep -qE "(^|/)$f\$" <<<"$listing" || fail "$(basename "$zip") holds no $f"
    done
    grep -qE '(^|/)mazes/[^/]+\.bmp$' <<<"$listing" || fail "$(basename "$zip") holds no sample maze"
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

browser() {
    local block port url
    block="$(readme_block "In the browser")"
    [ -n "$block" ] || fail "README.md has no shell block under '## In the browser'"
    grep -q 'http://127.0.0.1:8000/' "$root/README.md" || fail "the README no longer says where the page is served"
    # The optional port given, a free one, as another server may hold 8000.
    port="$(free_port)"
    block="${block//\[PORT\]/$port}"
    printf '    $ %s\n' "$block"
    (cd "$clone" && exec setsid bash -euo pipefail -c "$block" </dev/null >"$scratch/browser.log" 2>&1) &
    server=$!
    url="http://127.0.0.1:$port/"
    # The block builds the page first, then serves it until stopped.
    local waited=0
    until curl -fsS -o "$scratch/index.html" "$url" 2>/dev/null; do
        kill -0 "$server" 2>/dev/null || { cat "$scratch/browser.log"; fail "the browser block ended without serving $url"; }
        [ "$waited" -lt 1200 ] || fail "nothing served on $url after $waited s"
        sleep 2
        waited=$((waited + 2))
    done
    cat "$scratch/browser.log"
    if grep -n 'warning:' "$scratch/browser.log"; then
        fail "the browser block printed warnings (above)"
    fi
    curl -fsS -o "$scratch/check.html" "${url}check.html" || fail "no check.html served beside the page"
    for f in index.html check.html; do
        [ -f "$clone/build-web/site/$f" ] || fail "no build-web/site/$f"
        cmp -s "$scratch/$f" "$clone/build-web/site/$f" || fail "$url served another $f than build-web/site/$f"
    done
    grep -qi '<html' "$scratch/index.html" || fail "$url is no page"
    kill -- "-$server"
    wait "$server" 2>/dev/null || true
    server=""
}

# The default preset as the developers build it, in Release.
default_release() {
    (cd "$clone" && cmake --preset default -B build-release -DCMAKE_BUILD_TYPE=Release -DTRULIMEK_WERROR=ON \
        && cmake --build build-release -j "${TRULIMEK_JOBS:-$(nproc)}") >"$scratch/release.log" 2>&1 \
        || { tail -n 60 "$scratch/release.log"; fail "the default preset does not build in Release"; }
    echo "built"
}

total="$SECONDS"
stage "README: Installing on Debian" debian
stage "README: Windows (a Release build)" windows
stage "README: In the browser (a Release build)" browser
stage "the default preset in Release, warnings as errors" default_release
echo "README: every block ran as written and gave what it says, in $((SECONDS - total)) s."
