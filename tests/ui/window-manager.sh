#!/usr/bin/env bash
# The window tests that need a real window manager, run under openbox on a
# display of their own: maximise offered and carried out, the maze at the
# top-left 1:1 with the face colour around it, and restored to its own size.
# A window manager offers maximise only to a window whose size hints let it
# grow; Qt's offscreen platform asks nothing of them.
#   window-manager.sh path/to/ui_tests test-function...
set -euo pipefail
tests="$(realpath "$1")"
shift
e2e_name=window-manager
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"

start_display 1280x1024
start_window_manager
QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 "$tests" "$@"
