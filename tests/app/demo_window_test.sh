#!/usr/bin/env bash
# scripts/demo on a desktop: on a virtual X server of its own, the demo (with the programs of
# this build, building nothing) must bring up the main window against the stand-in; stopped,
# it must end every process it started and remove its folder.
#   demo_window_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
window_title="青禾vazoz1.0"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vazoz-demo-test-XXXXXX")
xvfb_pid=
demo_pid=
cleanup() {
    # The demo runs in a session of its own: whatever of it is left is ended by that id.
    if [ -n "$demo_pid" ]; then
        kill -- "-$demo_pid" 2>/dev/null || true
        wait "$demo_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    echo "--- the demo's output:" >&2
    cat "$scratch/demo.out" >&2 || true
    exit 1
}

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$scratch/display" 2>"$scratch/xvfb.err" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$scratch/xvfb.err" >&2; fail "Xvfb did not start"; }
    sleep 0.1
done
display=":$(head -n 1 "$scratch/display")"
[ "$display" != ":" ] || fail "Xvfb did not report its display"

# The desktop path, as a user with a screen starts it from a terminal (the tests' offscreen
# platform is no screen, and a terminal does not ignore Ctrl-C as a background job does); its
# home folder goes under the scratch folder.
setsid env --default-signal=INT -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb TMPDIR="$scratch" \
    VAZOZ_BUILD_DIR="$build_dir" "$source_dir/scripts/demo" --no-build >"$scratch/demo.out" 2>&1 &
demo_pid=$!

# The main window, by its caption, mapped on the screen.
window_shown() {
    xwininfo -display "$display" -name "$window_title" 2>/dev/null | grep -q "Map State: IsViewable"
}
for _ in $(seq 300); do
    window_shown && break
    kill -0 "$demo_pid" 2>/dev/null || {
        status=0
        wait "$demo_pid" || status=$?
        demo_pid=
        fail "the demo ended with status $status before its window appeared"
    }
    sleep 0.1
done
window_shown || fail "no window \"$window_title\" appeared within 30 s"
demo_home=$(find "$scratch" -mindepth 1 -maxdepth 1 -name 'vazoz-demo-*' -print -quit)
[ -n "$demo_home" ] || fail "the demo made no home folder under TMPDIR"

# Stopped as Ctrl-C in its terminal stops it (a SIGINT to its process group): the program and
# the stand-in must end with it.
kill -INT -- "-$demo_pid"
status=0
for _ in $(seq 100); do
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$demo_pid" 2>/dev/null && fail "the demo did not end within 10 s of Ctrl-C"
wait "$demo_pid" || status=$?
[ "$status" = 130 ] || fail "the demo ended with status $status after Ctrl-C, not 130"
left=$(pgrep -s "$demo_pid" || true)
[ -z "$left" ] || fail "processes of the demo are still running: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
demo_pid=
[ ! -e "$demo_home" ] || fail "the demo left its folder $demo_home"
window_shown && fail "the window is still shown after the demo ended"
echo "the demo showed \"$window_title\" and ended every process it started"
