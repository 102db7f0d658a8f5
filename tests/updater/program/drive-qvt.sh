#!/bin/sh
# Runs inside xvfb-run: starts QVT, waits for its main window and prints the
# titles of QVT's windows as the X server has them, one "TITLE:" line each.
#   drive-qvt.sh QVT
set -u
. "$(dirname "$0")/../../support/x-window.sh"
start_and_wait '^Felmora' "$1"
for w in $(xdotool search --pid "$pid" --name '.'); do
    echo "TITLE:$(xdotool getwindowname "$w")"
done
kill "$pid" 2>/dev/null
wait "$pid"
exit 0
