#!/bin/bash
# Runs a test program as a native Wayland client of a fresh headless Weston
# (software rendering, its screenshot protocol enabled); registered by
# korvane_add_weston_test (tests/CMakeLists.txt).
#
# usage: weston_test.sh PROGRAM [ARGS...]
#
# Here a Wayland test must really run: a missing weston, a compositor that
# does not start, a test that skips and a GoogleTest run that runs no test
# all fail.
set -u

fail() {
    echo "FAIL: $*"
    exit 1
}
command -v weston > /dev/null || fail "weston is not installed (Debian package weston)"
command -v weston-screenshooter > /dev/null || fail "weston-screenshooter is not installed"

# A runtime folder of our own: the compositor's socket and the program's
# single-copy lock live there, apart from any other session on the machine.
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
socket=korvane-weston
weston --backend=headless-backend.so --use-pixman --debug --idle-time=0 \
    --width=1920 --height=1200 --socket="$socket" > "$runtime/weston.log" 2>&1 &
weston_pid=$!
cleanup() {
    kill "$weston_pid" 2> /dev/null
    wait "$weston_pid" 2> /dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
for _ in $(seq 1 300); do
    [ -S "$runtime/$socket" ] && break
    kill -0 "$weston_pid" 2> /dev/null || break
    sleep 0.1
done
[ -S "$runtime/$socket" ] || { cat "$runtime/weston.log"; fail "weston did not start"; }

export WAYLAND_DISPLAY=$socket
export QT_QPA_PLATFORM=wayland
unset DISPLAY

log=$runtime/test.log
"$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
[ "$rc" = 0 ] || exit "$rc"
if grep -q '^\[  SKIPPED \]' "$log"; then
    fail "a Wayland test skipped under Weston"
fi
if grep -q '^\[==========\]' "$log" && ! grep -Eq '^\[  PASSED  \] [1-9]' "$log"; then
    fail "no test ran"
fi
exit 0
