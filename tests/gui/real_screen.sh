#!/usr/bin/env bash
# Runs a window test on a real X screen of its own: a virtual X server of 1600×1000 with the
# window manager openbox, which frames every window as a desktop does. The fonts are the
# system's (the packaged CJK fonts among them).
#   real_screen.sh PROGRAM [ARGUMENT...]
set -euo pipefail

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vazoz-screen-XXXXXX")
xvfb_pid=
wm_pid=
cleanup() {
    local pid
    for pid in $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1000x24 3>"$scratch/display" 2>"$scratch/xvfb.err" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$scratch/xvfb.err" >&2; fail "Xvfb did not start"; }
    sleep 0.1
done
display=":$(head -n 1 "$scratch/display")"
[ "$display" != ":" ] || fail "Xvfb did not report its display"
export DISPLAY=$display
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# The window manager, with a configuration of its own folder; it is running once it has
# claimed the screen (the supporting-window property of the root window).
HOME=$scratch XDG_CONFIG_HOME=$scratch/.config openbox --sm-disable >"$scratch/wm.out" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    kill -0 "$wm_pid" 2>/dev/null || { cat "$scratch/wm.out" >&2; fail "openbox did not start"; }
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
    fail "openbox did not claim the screen within 10 s"

status=0
"$@" || status=$?
exit "$status"
