#!/bin/sh
# Runs inside xvfb-run: starts Stelko on the given arguments, edits it through
# the keyboard like a user and confirms with Alt+O. Exits with Stelko's status.
#   drive-stelko.sh STELKO ARG...
set -u
. "$(dirname "$0")/../../support/x-window.sh"
# timeout ends a Stelko that does not close by itself.
start_and_wait '^Konfigurace VONTA3$' "$@"
xdotool windowfocus --sync "$win"
# Focus starts on "Solární aplikace": toggle it, toggle "Simulace VONTA2",
# Tab on to the version field (its text is selected) and type 5, then OK.
xdotool key --delay 50 space Tab space Tab Tab Tab 5 alt+o
wait "$pid"
