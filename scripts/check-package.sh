#!/usr/bin/env bash
# Builds the .deb from the release build and has Debian's own checker read it:
# any error or warning fails. Run by scripts/test.sh after the release build.
set -euo pipefail
cd "$(dirname "$0")/../build/release"
rm -f korvane_*.deb
cpack -G DEB > cpack.log 2>&1 || { cat cpack.log; exit 1; }
lintian --fail-on error,warning --tag-display-limit 0 korvane_*.deb
echo "lintian: korvane_*.deb has no error and no warning"
