#!/usr/bin/env bash
# Checks of an installation into a staging folder (DESTDIR) with prefix /usr.
#
#   installed_program_test.sh tree BUILD_DIR STAGE
#       install, then check the layout, the desktop entry, the metainfo, the
#       icons, the man pages and the copyright and changelog
#   installed_program_test.sh start STAGE
#       (inside an X server) start the installed launcher on the bundled
#       catalogue, wait for the main window with its page tabs, screenshot it
#       and check the alias points at the installed catalogue
#   installed_program_test.sh packages BUILD_DIR OUT
#       make the .deb and the portable tarball, check what they hold and have
#       lintian read the .deb (an error or a warning fails)
set -euo pipefail

app_id=io.github.korvane.Korvane
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

check_tree() {
    local build=$1 stage=$2
    rm -rf "$stage"
    DESTDIR="$stage" "${CMAKE:-cmake}" --install "$build" --prefix /usr >"$stage.log" 2>&1 ||
        { cat "$stage.log"; fail "cmake --install"; }
    local usr=$stage/usr
    for f in lib/korvane/korvane bin/korvane-catalogue \
        share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
        share/icons/hicolor/scalable/apps/$app_id.svg share/man/man1/korvane-catalogue.1.gz \
        share/man/man1/korvane.1.gz share/doc/korvane/copyright share/doc/korvane/changelog.gz; do
        [ -f "$usr/$f" ] || fail "not installed: $f"
    done
    for t in dev dev_pin dvc3 dvc3_p; do
        [ -s "$usr/lib/korvane/data/$t.DB" ] || fail "catalogue table $t not installed"
    done
    # The launcher is a relative link, so the staged tree works where it lies.
    [ -L "$usr/bin/korvane" ] || fail "bin/korvane is not a link"
    [ "$(readlink "$usr/bin/korvane")" = ../lib/korvane/korvane ] ||
        fail "bin/korvane points at $(readlink "$usr/bin/korvane")"
    [ -x "$usr/bin/korvane" ] || fail "bin/korvane does not reach the program"
    # No build-tree paths may survive in the installed program.
    if readelf -d "$usr/lib/korvane/korvane" | grep -qE 'R(UN)?PATH'; then
        fail "installed program keeps a build RPATH"
    fi

    for size in 16 24 32 48 64 128 256; do
        local png=$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
        [ -f "$png" ] || fail "no ${size}px icon"
        [ "$(identify -format %wx%h "$png")" = "${size}x${size}" ] || fail "${size}px icon has the wrong size"
    done

    desktop-file-validate "$usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
    appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$app_id.metainfo.xml" ||
        fail "appstreamcli validate"
    grep -q "^Icon=$app_id$" "$usr/share/applications/$app_id.desktop" || fail "desktop entry icon"
    # Wayland or X11, the session's own platform: no setting in the entry.
    ! grep -q "QT_QPA_PLATFORM" "$usr/share/applications/$app_id.desktop" || fail "desktop entry sets a platform"

    local man=$stage.korvane-catalogue.1
    zcat "$usr/share/man/man1/korvane-catalogue.1.gz" >"$man"
    zcat "$usr/share/man/man1/korvane.1.gz" | grep -q '^\.TH KORVANE 1' || fail "korvane man page header"
    grep -q '^\.TH KORVANE-CATALOGUE 1' "$man" || fail "man page header"
    for section in SYNOPSIS DESCRIPTION COMMANDS OPTIONS; do
        grep -q "^\.SH \"\?$section" "$man" || fail "man page lacks $section"
    done
    # Every command of the tool is documented.
    for cmd in build dump export check; do
        grep -q "^\.B $cmd " "$man" || fail "man page lacks command $cmd"
    done
    if command -v groff >/dev/null; then
        zcat "$usr/share/man/man1/korvane.1.gz" | groff -man -Tutf8 -ww -z 2>&1 | tee "$stage.groff" >&2
        [ ! -s "$stage.groff" ] || fail "groff warnings in the korvane man page"
        groff -man -Tutf8 -ww -z "$man" 2>&1 | tee "$stage.groff" >&2
        [ ! -s "$stage.groff" ] || fail "groff warnings in the man page"
    fi
    echo "installed tree ok: $stage"
}

# Distinct colours in a w x h region at (x, y) of a picture.
colours_in() {
    convert "$1" -crop "$2x$3+$4+$5" +repage -format %k info:
}

check_start() {
    local stage=$1
    local work
    pid=""
    work=$(mktemp -d)
    trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
    mkdir -m 700 "$work/runtime"
    export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
    # Left by a copy started from the build tree: the installed program moves it.
    mkdir -p "$XDG_CONFIG_HOME/korvane"
    printf '[ZQR]\nDRIVER=PARADOX\nPATH=%s\n' "$work/old/data" >"$XDG_CONFIG_HOME/korvane/aliases.conf"
    export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0
    local data
    data=$(realpath "$stage/usr/lib/korvane/data")

    "$stage/usr/bin/korvane" >"$work/korvane.log" 2>&1 &
    pid=$!

    local wid="" deadline=$((SECONDS + 40))
    while [ -z "$wid" ]; do
        kill -0 "$pid" 2>/dev/null || { cat "$work/korvane.log"; fail "the program ended"; }
        [ "$SECONDS" -lt "$deadline" ] || fail "no main window"
        wid=$(xdotool search --onlyvisible --name '^Korvane' 2>/dev/null | head -n1) || true
        [ -n "$wid" ] || sleep 0.2
    done

    # The page tabs (grey captions on the black bottom bar) appear once the
    # catalogue is open; before that the bar is plain black.
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    local shot=$work/screen.png tabs=0
    while :; do
        import -window root "$shot"
        local bar=$((Y + HEIGHT - 50))
        tabs=$(($(colours_in "$shot" 88 33 $((X + 2)) $((bar + 9))) > 2 &&
            $(colours_in "$shot" 85 33 $((X + 95)) $((bar + 9))) > 2))
        [ "$tabs" = 1 ] && break
        kill -0 "$pid" 2>/dev/null || { cat "$work/korvane.log"; fail "the program ended"; }
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.5
    done
    cp "$shot" "${SCREENSHOT:-/dev/null}" 2>/dev/null || true
    [ "$tabs" = 1 ] || { cat "$work/korvane.log"; fail "no page tabs on the screen (see ${SCREENSHOT:-the screenshot})"; }
    [ "$(colours_in "$shot" "$WIDTH" "$HEIGHT" "$X" "$Y")" -gt 16 ] || fail "the window is blank"

    # The window carries the program's icon (the 256-pixel picture) for task
    # bars, and the class the desktop entry's StartupWMClass names.
    xprop -id "$wid" -len 8 _NET_WM_ICON | grep -q "Icon (256 x 256)" || fail "no window icon"
    xprop -id "$wid" WM_CLASS | grep -q '"korvane"' || fail "window class: $(xprop -id "$wid" WM_CLASS)"

    local conf=$XDG_CONFIG_HOME/korvane/aliases.conf
    [ -f "$conf" ] || fail "no alias file $conf"
    grep -qx "DRIVER=PARADOX" "$conf" || fail "alias driver: $(cat "$conf")"
    local path
    path=$(sed -n 's/^PATH=//p' "$conf")
    [ "$(realpath "$path")" = "$data" ] || fail "alias PATH=$path, expected $data"
    if grep -E "runtime error|AddressSanitizer" "$work/korvane.log"; then
        fail "sanitizer report from the installed program"
    fi
    echo "installed program ok: window $wid at ${X},${Y} ${WIDTH}x${HEIGHT}, alias $path"
    rm -rf "$work"
}

check_packages() {
    local build=$1 out=$2
    rm -rf "$out"
    mkdir -p "$out"
    (cd "$out" && "${CPACK:-cpack}" --config "$build/CPackConfig.cmake" -G "TGZ;DEB" -B "$out") >"$out.log" 2>&1 ||
        { cat "$out.log"; fail "cpack"; }

    local tgz deb
    tgz=$(echo "$out"/korvane-*.tar.gz)
    deb=$(echo "$out"/korvane_*.deb)
    [ -f "$tgz" ] || fail "no tarball"
    [ -f "$deb" ] || fail "no .deb"

    # The tarball is the program folder alone, usable where it is unpacked.
    tar -C "$out" -xzf "$tgz"
    [ "$(tar -tzf "$tgz" | cut -d/ -f1 | sort -u)" = korvane ] || fail "tarball top is not korvane/"
    for f in korvane korvane-catalogue korvane.png; do
        [ -f "$out/korvane/$f" ] || fail "tarball lacks korvane/$f"
    done
    # The demo catalogue keeps a few deliberate faults (status 1); 2 means the
    # tables could not be read at all.
    local rc=0
    ASAN_OPTIONS=detect_leaks=0 "$out/korvane/korvane-catalogue" check "$out/korvane/data" >/dev/null || rc=$?
    [ "$rc" -le 1 ] || fail "the tarball's catalogue cannot be read (check status $rc)"

    local listing
    listing=$(dpkg-deb -c "$deb")
    for f in ./usr/lib/korvane/korvane ./usr/lib/korvane/data/dvc3_p.MB ./usr/bin/korvane-catalogue \
        ./usr/share/applications/$app_id.desktop ./usr/share/metainfo/$app_id.metainfo.xml \
        ./usr/share/icons/hicolor/48x48/apps/$app_id.png ./usr/share/man/man1/korvane-catalogue.1.gz \
        ./usr/share/man/man1/korvane.1.gz ./usr/share/doc/korvane/copyright; do
        grep -qF " $f" <<<"$listing" || fail ".deb lacks $f"
    done
    grep -qF "./usr/bin/korvane -> ../lib/korvane/korvane" <<<"$listing" || fail ".deb lacks the launcher link"
    dpkg-deb -f "$deb" Depends | grep -q qt6-qpa-plugins || fail ".deb does not depend on the platform plugins"
    dpkg-deb -f "$deb" Depends | grep -q qt6-wayland || fail ".deb does not depend on the Wayland plugin"
    dpkg-deb -f "$deb" Description | grep -q 'eMMC/UFS ISP pinouts' || fail ".deb has no long description"
    command -v lintian >/dev/null || fail "lintian is not installed (scripts/deps.sh)"
    lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$out.lintian" 2>&1 ||
        { cat "$out.lintian"; fail "lintian reports errors or warnings on $deb"; }
    echo "packages ok: $tgz $deb"
}

case ${1:-} in
tree) check_tree "$2" "$3" ;;
start) check_start "$2" ;;
packages) check_packages "$2" "$3" ;;
*) fail "usage: $0 tree BUILD_DIR STAGE | start STAGE | packages BUILD_DIR OUT" ;;
esac
