#!/usr/bin/env bash
# Korvane against qimgv and feh on one virtual X screen with openbox.
#
#   bash bench/sidebyside/run.sh BUILD_DIR [--sessions N] [--pictures N] [--pace-ms MS]
#                                          [--programs korvane,qimgv,feh]
#
# BUILD_DIR holds bin/korvane, bin/korvane-catalogue and bin/sidebyside (a
# release build). Pictures and catalogue are made in BUILD_DIR/sidebyside-work
# and kept for the next run. With --magnifier-runs N it measures the magnifier's CPU
# cost in the real window instead (--magnifier-seconds S per phase, 10 by default;
# --magnifier-steps 20,100 the pointer's step intervals in ms), Korvane reading the
# screen and drawing its own windows, against KMag (--programs korvane leaves
# KMag out).
set -euo pipefail
build="$(cd "$1" && pwd)"
shift

bash "$(dirname "$0")/../../scripts/deps.sh" qimgv feh kmag

work="$build/sidebyside-work"
mkdir -p "$work"
# The peers fill the screen, so their picture is large and where the watcher
# expects it; Korvane keeps its own window size.
cat >"$work/openbox.xml" <<'XML'
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application class="qimgv"><maximized>yes</maximized></application>
    <application class="feh"><maximized>yes</maximized></application>
    <application class="kmag">
      <position force="yes"><x>0</x><y>0</y></position>
      <size><width>320</width><height>240</height></size>
    </application>
  </applications>
</openbox_config>
XML

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
export DISPLAY=":$display"
openbox --config-file "$work/openbox.xml" >"$work/openbox.log" 2>&1 &
wm=$!
sleep 1

QT_QPA_PLATFORM=xcb "$build/bin/sidebyside" --korvane "$build/bin/korvane" \
    --catalogue-tool "$build/bin/korvane-catalogue" --work "$work" "$@"
