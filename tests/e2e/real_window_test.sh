#!/bin/bash
# The real program in a real X window: starts `korvane` under Xvfb, drives it
# with xdotool as a user would and checks screenshots for what must be there.
#
# usage: real_window_test.sh KORVANE_BINARY [SHOT_DIR]
# Screenshots of every step stay in SHOT_DIR (default: a temporary folder).
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.

# Conditions run by name through until_ok; tab regions are read by name.
# shellcheck disable=SC2317,SC2034
set -u

korvane=$1
shots=${2:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)

for tool in xvfb-run xdotool import convert python3; do
    command -v $tool > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
if [ -z "${KORVANE_E2E_IN_XVFB:-}" ]; then
    export KORVANE_E2E_IN_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$korvane" "$shots"
fi

mkdir -p "$shots"
rm -f "$shots"/*.png
# Private configuration and runtime folders: the alias file is written, and the
# single-copy lock must not meet another test's copy of the program.
config=$(mktemp -d)
mkdir -m 700 "$config/runtime"
# ctest's offscreen platform would give the program no X window.
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$config/runtime ASAN_OPTIONS=detect_leaks=0
"$korvane" > "$shots/korvane.log" 2>&1 &
pid=$!
failed=0
finish() {
    kill "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
    rm -rf "$config"
    if grep -q "ERROR: AddressSanitizer\|runtime error:" "$shots/korvane.log"; then
        cat "$shots/korvane.log"
        failed=1
    fi
    [ $failed = 0 ] && echo "PASS (screenshots in $shots)" || echo "FAIL (screenshots in $shots)"
    exit $failed
}
fail() {
    echo "FAIL: $*"
    failed=1
    finish
}

wid=
for _ in $(seq 1 120); do
    wid=$(xdotool search --pid "$pid" --onlyvisible --name Korvane 2> /dev/null | head -1)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2> /dev/null || fail "the program ended before its window showed"
    sleep 0.5
done
[ -n "$wid" ] || fail "no window after 60 s"
eval "$(xdotool getwindowgeometry --shell "$wid")" # X, Y: the client area, no window manager
echo "window $wid at $X,$Y"

n=0
shot() { # shot NAME: screenshot of the screen as $shots/NN-NAME.png, path in $png
    n=$((n + 1))
    png=$(printf '%s/%02d-%s.png' "$shots" $n "$1")
    import -window root "$png"
}
# Regions in client coordinates: x y w h. The tab regions are read by name.
viewer=(220 10 730 425)
mtk_tab=(10 545 88 33)
qlm_tab=(100 545 90 33)
menu_box=(445 95 150 150) # below and right of the right-click at (440, 90)
px() { # px PNG REGION... WHAT [ARG]: shot.py on a client region
    local png=$1 x=$2 y=$3 w=$4 h=$5
    shift 5
    python3 "$here/shot.py" "$png" $((X + x)) $((Y + y)) "$w" "$h" "$@"
}
click() { # click X Y [BUTTON]
    xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"
}
# until_ok SECONDS NAME CONDITION...: screenshots until the condition holds.
until_ok() {
    local seconds=$1 name=$2
    shift 2
    for _ in $(seq 1 $((seconds * 2))); do
        sleep 0.5
        shot "$name"
        "$@" && return 0
    done
    fail "$name: $* did not hold within $seconds s"
}
ge() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }
# The tab of the current page is drawn in silver, the other in grey.
marked() { # marked CURRENT OTHER (region names)
    local -n cur=$1 oth=$2
    ge "$(px "$png" "${cur[@]}" count C0C0C0)" 20 && [ "$(px "$png" "${cur[@]}" count 808080)" = 0 ] &&
        ge "$(px "$png" "${oth[@]}" count 808080)" 20 && [ "$(px "$png" "${oth[@]}" count C0C0C0)" = 0 ]
}
# A picture, not the empty viewer nor a page of text: thousands of colours.
picture() {
    local _ sd colours
    read -r _ sd colours <<< "$(px "$png" "${viewer[@]}" stats)"
    ge "$sd" 25 && ge "$colours" 3000
}
# A picture other than the one in $previous.
new_picture() { picture && ge "$(px "$png" "${viewer[@]}" diff "$previous")" 5; }
mediatek_marked() { marked mtk_tab qlm_tab; }
qualcomm_marked() { marked qlm_tab mtk_tab; }
mediatek_page() { mediatek_marked && picture; }
qualcomm_page() { qualcomm_marked && picture; }
menu_open() { ge "$(px "$png" "${menu_box[@]}" light)" 0.5; }
menu_closed() { ! ge "$(px "$png" "${menu_box[@]}" light)" 0.2; }

until_ok 60 ready mediatek_marked

click 45 560 # Mediatek tab
sleep 1
click 95 20 # brand box: its list drops down
sleep 1
click 95 61 # second brand (HUAWEI in the demo catalogue)
until_ok 20 brand picture
previous=$png

click 50 91 # second model of the list
until_ok 20 model new_picture
previous=$png

click 117 395 # "ISP Pinouts"
until_ok 20 isp new_picture

click 440 90 3 # the viewer's menu
until_ok 10 menu menu_open
xdotool key Escape
until_ok 10 menu-closed menu_closed

# "Enable Magnifier" from the same menu; a click on the picture opens the magnifier.
windows() { xdotool search --pid "$pid" --onlyvisible --name '' 2> /dev/null | wc -l; }
before=$(windows)
click 440 90 3
until_ok 10 menu-again menu_open
xdotool key e
sleep 1
click 600 300
magnifier_shown() { [ "$(windows)" -gt "$before" ]; }
until_ok 10 magnifier magnifier_shown

click 130 560 # Qualcomm tab
until_ok 20 qualcomm qualcomm_page

click 45 560 # back to Mediatek
until_ok 20 mediatek mediatek_page

kill -0 "$pid" 2> /dev/null || fail "the program ended"
finish
