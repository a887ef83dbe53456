#!/usr/bin/env bash
# Every figure bench/README.md gives, measured side by side in one run and
# printed as its tables; see bench/figures.py for the options.
#   bench/run.sh [--quick] [--core N]
set -euo pipefail
exec python3 "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/figures.py" "$@"
