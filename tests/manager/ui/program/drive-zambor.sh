#!/bin/sh
# Runs inside xvfb-run: starts Zambor with its log lines on the output, then
# does what its input says, one command a line, as a user would:
#   keys K...    presses the keys (xdotool names) in the focused window
#   wait TITLE   waits until a window with that title (a pattern) shows
#   click X Y    clicks at X, Y of Zambor's main window
#   shot FILE    takes a picture of the screen
#   close        closes Zambor with "Soubor" > "Konec" and ends
# Each command but close answers "done <command>" when it is done.
# Exits with Zambor's status.
#   drive-zambor.sh ZAMBOR [ARGS...]
set -u
zambor=$1
shift
# timeout ends a Zambor that does not close by itself.
QT_QPA_PLATFORM=xcb KAVOR_LOG_ECHO=1 timeout 120 "$zambor" "$@" 2>&1 &
pid=$!
win=
mainWindow() {
    if [ -z "$win" ]; then
        win=$(timeout 30 xdotool search --sync --name '^Zambor - verze' | head -n 1)
        if [ -z "$win" ]; then
            echo "no Zambor window" >&2
            kill "$pid" 2>/dev/null
            exit 90
        fi
        xdotool windowfocus --sync "$win"
    fi
}
while read -r command args; do
    case "$command" in
    keys)
        mainWindow
        # shellcheck disable=SC2086
        xdotool key --delay 100 $args
        ;;
    wait)
        timeout 30 xdotool search --sync --name "$args" >/dev/null || echo "no window $args" >&2
        ;;
    click)
        mainWindow
        # shellcheck disable=SC2086
        xdotool mousemove --window "$win" $args click 1
        ;;
    shot)
        import -window root "$args"
        ;;
    close)
        mainWindow
        xdotool windowfocus --sync "$win"
        xdotool key --delay 150 alt+s k
        wait "$pid"
        exit $?
        ;;
    *)
        kill "$pid" 2>/dev/null
        exit 91
        ;;
    esac
    echo "done $command"
done
kill "$pid" 2>/dev/null
exit 91
