#!/bin/sh
# Runs inside xvfb-run: starts Zambor with its log lines on the output, waits
# for the word "close" on its input, then closes Zambor as a user does, with
# "Soubor" > "Konec". Exits with Zambor's status.
#   drive-zambor.sh ZAMBOR
set -u
zambor=$1
# timeout ends a Zambor that does not close by itself.
QT_QPA_PLATFORM=xcb KAVOR_LOG_ECHO=1 timeout 90 "$zambor" 2>&1 &
pid=$!
read -r command
if [ "$command" != "close" ]; then
    kill "$pid" 2>/dev/null
    exit 91
fi
win=$(timeout 30 xdotool search --sync --name '^Zambor - verze' | head -n 1)
if [ -z "$win" ]; then
    echo "no Zambor window" >&2
    kill "$pid" 2>/dev/null
    exit 90
fi
xdotool windowfocus --sync "$win"
xdotool key --delay 150 alt+s k
wait "$pid"
