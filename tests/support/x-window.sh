# Sourced by the scripts that drive a program under xvfb-run.
#   start_and_wait NAME_REGEX PROGRAM ARG...
# starts PROGRAM on the xcb platform (ended by timeout after 60 s at the
# latest), waits up to 30 s for a window whose title matches NAME_REGEX and
# sets $pid and $win; when none comes, ends the program and exits with 90.
start_and_wait() {
    name=$1
    shift
    QT_QPA_PLATFORM=xcb timeout 60 "$@" &
    pid=$!
    win=$(timeout 30 xdotool search --sync --name "$name" | head -n 1)
    if [ -z "$win" ]; then
        echo "no window matching $name" >&2
        kill "$pid" 2>/dev/null
        exit 90
    fi
}
