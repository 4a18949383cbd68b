#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need,
# and any further packages named as arguments (a benchmark's peers).
set -euo pipefail
pkgs=(cmake ninja-build ccache g++ clang clang-format libclang-rt-14-dev
      qt6-base-dev qt6-image-formats-plugins qt6-wayland weston libgl-dev libgif-dev
      libgtest-dev libgmock-dev libbenchmark-dev pxlib-dev
      libxcb1-dev libxcb-xtest0-dev libxcb-damage0-dev libxcb-shm0-dev libxcb-xinput-dev xvfb xauth xdotool openbox x11-utils imagemagick
      desktop-file-utils appstream dpkg-dev file lintian python3 "$@")
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
