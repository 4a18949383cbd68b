#!/bin/bash
# Runs a real-window test program in a fresh Xvfb on Qt's X platform, with
# openbox as window manager when --wm is given; registered by
# korvane_add_xvfb_test (tests/CMakeLists.txt).
#
# usage: xvfb_test.sh [--wm] PROGRAM [ARGS...]
#
# Here a real-window test must really run: a missing Xvfb or openbox, a test
# that skips and a GoogleTest run that runs no test all fail.
set -u

wm=
if [ "${1:-}" = --wm ]; then
    wm=--wm
    shift
fi
fail() {
    echo "FAIL: $*"
    exit 1
}

if [ -z "${KORVANE_XVFB:-}" ]; then
    command -v Xvfb > /dev/null || fail "Xvfb is not installed (Debian package xvfb)"
    export KORVANE_XVFB=1
    # Xvfb picks a free display itself and writes its number once it accepts
    # clients: no race with other X servers started on this machine meanwhile.
    dir=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$dir/display" 2> "$dir/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 1 300); do
        [ -s "$dir/display" ] && break
        kill -0 "$xvfb_pid" 2> /dev/null || break
        sleep 0.1
    done
    [ -s "$dir/display" ] || { cat "$dir/xvfb.log"; rm -rf "$dir"; fail "Xvfb did not start"; }
    DISPLAY=:$(head -n 1 "$dir/display")
    export DISPLAY
    "$0" $wm "$@"
    rc=$?
    kill "$xvfb_pid" 2> /dev/null
    wait "$xvfb_pid" 2> /dev/null
    rm -rf "$dir"
    exit "$rc"
fi

export QT_QPA_PLATFORM=xcb
wm_pid=
if [ -n "$wm" ]; then
    command -v openbox > /dev/null || fail "openbox is not installed"
    wm_log=$(mktemp)
    openbox > "$wm_log" 2>&1 &
    wm_pid=$!
    # Windows mapped before the window manager runs get no frame.
    for _ in $(seq 1 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" ||
        { cat "$wm_log"; fail "openbox did not start"; }
    rm -f "$wm_log"
fi

log=$(mktemp)
trap 'rm -f "$log"; [ -n "$wm_pid" ] && kill "$wm_pid" 2> /dev/null' EXIT
"$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
[ "$rc" = 0 ] || exit "$rc"
if grep -q '^\[  SKIPPED \]' "$log"; then
    fail "a real-window test skipped under Xvfb"
fi
if grep -q '^\[==========\]' "$log" && ! grep -Eq '^\[  PASSED  \] [1-9]' "$log"; then
    fail "no test ran"
fi
exit 0
