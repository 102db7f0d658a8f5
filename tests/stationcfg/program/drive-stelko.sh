#!/bin/sh
# Runs inside xvfb-run: starts Stelko on the given arguments, edits it through
# the keyboard like a user and confirms with Alt+O. Exits with Stelko's status.
#   drive-stelko.sh STELKO ARG...
set -u
stelko=$1
shift
# timeout ends a Stelko that does not close by itself.
QT_QPA_PLATFORM=xcb timeout 60 "$stelko" "$@" &
pid=$!
win=$(timeout 30 xdotool search --sync --name '^Konfigurace VONTA3$' | head -n 1)
if [ -z "$win" ]; then
    echo "no Stelko window" >&2
    kill "$pid" 2>/dev/null
    exit 90
fi
xdotool windowfocus --sync "$win"
# Focus starts on "Solární aplikace": toggle it, toggle "Simulace VONTA2",
# Tab on to the version field (its text is selected) and type 5, then OK.
xdotool key --delay 50 space Tab space Tab Tab Tab 5 alt+o
wait "$pid"
