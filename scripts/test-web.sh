#!/usr/bin/env bash
# Builds the browser version with emscripten and runs its tests: the replay
# tool compiled to WebAssembly, under Node, on the native tool's own tests and
# scenarios; the page and the checker's page in headless Chromium, with
# axe-core and Lighthouse from npm, and the page's core in WebKitGTK and
# Firefox. Works from any folder; installs what is missing.
#   TRULIMEK_JOBS      parallel build jobs (default: all processors)
#   TRULIMEK_BMPSUITE  the public BMP test images (default ../shared/bmpsuite)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib.sh"
test_setup

# A native build (build-web-host) of the tests that drive the WebAssembly
# builds (build-web): the web-host preset, which runs only those.
web_tests() {
    in_root cmake --preset web-host -DTRULIMEK_BMPSUITE="$suite"
    in_root cmake --build --preset web-host -j "$jobs"
    in_root ctest --preset web-host -j "$jobs"
}

# axe-core and Lighthouse for the page tests, at the versions
# tests/web/package-lock.json pins, into build-web/node_modules; installed
# again only when the lock changes.
audit_packages() {
    local web="$root/build-web"
    if cmp -s "$root/tests/web/package-lock.json" "$web/package-lock.json" && [ -d "$web/node_modules/lighthouse" ]; then
        return 0
    fi
    command -v npm >/dev/null || trulimek_install npm
    mkdir -p "$web"
    cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$web/"
    (cd "$web" && npm ci --no-audit --no-fund)
}

total="$SECONDS"
# Warnings stop the page's build here, as they stop the other builds with
# tests; the README's build-web.sh alone only prints them. The cache keeps
# the choice for build-web.sh's own configure.
in_root cmake --preset web -DTRULIMEK_WERROR=ON >/dev/null
stage "browser build" "$root/scripts/build-web.sh"
stage "audit tools" audit_packages
stage "browser tests" web_tests
echo "Browser: all tests passed in $((SECONDS - total)) s."
