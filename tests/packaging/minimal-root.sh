#!/usr/bin/env bash
# Starts the packaged game in a root that holds nothing but the package and
# what its Depends pull in (taken, file by file, from this machine's installed
# packages), so a library or plugin the game needs but the package does not
# name shows here as a game that does not start. Then takes the X platform
# plugin out of that root and checks that the game says so, rather than
# blaming the display.
#   minimal-root.sh path/to/trulimek.deb scratch-folder
set -euo pipefail
deb="$1"
work="$2"
root="$work/root"

rm -rf "$work"
mkdir -p "$root"
e2e_name=minimal-root
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"

installed() {
    [ "$(dpkg-query -W -f '${db:Status-Abbrev}' "$1" 2>/dev/null)" = "ii " ]
}

# An installed package for one alternative of a relation: the package itself,
# or one that provides it.
provider() {
    local name="$1"
    if installed "$name"; then
        echo "$name"
        return
    fi
    dpkg-query -W -f '${db:Status-Abbrev}|${Package}|${Provides}\n' 2>/dev/null |
        awk -F'|' -v want="$name" '$1 == "ii " {
            n = split($3, provides, /, */)
            for (i = 1; i <= n; i++) { sub(/ .*/, "", provides[i]); if (provides[i] == want) { print $2; exit } }
        }'
}

# The packages named by a Depends line, one per relation: the first
# alternative installed here.
relations() {
    local relation alternative name found
    tr ',' '\n' <<<"$1" | while read -r relation; do
        [ -n "$relation" ] || continue
        found=""
        while read -r alternative; do
            name="$(sed 's/[ (].*//; s/:.*//' <<<"$alternative")"
            [ -n "$name" ] || continue
            found="$(provider "$name")"
            [ -n "$found" ] && break
        done < <(tr '|' '\n' <<<"$relation" | sed 's/^ *//')
        if [ -z "$found" ]; then
            echo "minimal-root: nothing installed here satisfies \"$relation\"" >&2
            exit 1
        fi
        echo "$found"
    done
}

# The closure of the package's Depends and Pre-Depends over what is installed.
declare -A seen=()
queue=()
while read -r p; do queue+=("$p"); done < <(relations "$(dpkg-deb -f "$deb" Depends), $(dpkg-deb -f "$deb" Pre-Depends)")
while [ "${#queue[@]}" -gt 0 ]; do
    p="${queue[0]}"
    queue=("${queue[@]:1}")
    [ -z "${seen[$p]:-}" ] || continue
    seen[$p]=1
    while read -r q; do queue+=("$q"); done < <(relations "$(dpkg-query -W -f '${Depends}, ${Pre-Depends}' "$p")")
done
echo "minimal-root: ${#seen[@]} packages"

# The merged /usr of the host, so that /lib and /usr/lib are one folder here too.
for link in bin sbin lib lib32 lib64 libx32; do
    if [ -L "/$link" ]; then
        target="$(readlink "/$link")"
        ln -s "${target#/}" "$root/$link" # relative: never a way out of the root
    fi
done
mkdir -p "$root/tmp" "$root/home"

# Each file once, by its path under the merged /usr (dpkg lists some under
# /lib, some under /usr/lib).
merged="$(for link in bin sbin lib lib32 lib64 libx32; do if [ -L "/$link" ]; then printf "%s|" "$link"; fi; done)"
merged="${merged%|}"
dpkg-query -L "${!seen[@]}" | sed -E ${merged:+"s#^/($merged)/#/usr/\\1/#"} | sort -u |
    while read -r f; do
        if [ -L "$f" ] || [ -f "$f" ]; then echo "$f"; fi
    done >"$work/files"
# Hard links where the file system allows them, copies where it does not.
# (cp -l --parents links every file but complains about the folders it makes
# on the way, so what counts is whether every file is there.)
xargs -d '\n' cp -a --parents -l -t "$root" <"$work/files" 2>/dev/null || true
if [ "$(cd "$root" && find usr etc var opt -type f -o -type l 2>/dev/null | wc -l)" -lt "$(wc -l <"$work/files")" ]; then
    xargs -d '\n' cp -a --parents --remove-destination -t "$root" <"$work/files"
fi
find "$root" -type d -exec chmod 755 {} +
dpkg-deb -x "$deb" "$root"

start_display 800x600
display="$DISPLAY"

# The X server is reached through its abstract socket, which the root does
# not hide. Without being root, a user namespace lends the chroot. The game
# gets a bare environment: nothing of this machine's but the display.
chroot_cmd=("$(command -v chroot)" "$root")
if [ "$(id -u)" != 0 ]; then
    chroot_cmd=("$(command -v unshare)" -r "${chroot_cmd[@]}")
fi
run_game() {
    env -i HOME=/home DISPLAY="$display" "${chroot_cmd[@]}" /usr/games/trulimek
}

run_game >"$work/log" 2>&1 &
game_pid=$!
window="$(DISPLAY="$display" timeout 60 xdotool search --sync --onlyvisible --name '^Trulimek! $' | head -n1)" || true
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=""
if [ -z "$window" ]; then
    echo "minimal-root: the game shows no window in a root of its Depends:" >&2
    cat "$work/log" >&2
    exit 1
fi
echo "minimal-root: the game starts with only its Depends"

# The same root without the X platform plugin: the message names it, and
# does not blame the display.
find "$root" -path '*/qt6/plugins/platforms/libqxcb.so' -delete
rc=0
run_game >"$work/out" 2>"$work/err" || rc=$?
expected='trulimek: cannot start the window: Qt'"'"'s platform plugin "xcb" is not installed'
if [ "$rc" != 1 ] || [ "$(cat "$work/err")" != "$expected" ]; then
    echo "minimal-root: without the X platform plugin, status $rc and standard error:" >&2
    cat "$work/err" >&2
    exit 1
fi
echo "minimal-root: without the X platform plugin it says so"
