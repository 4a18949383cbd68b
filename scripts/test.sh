#!/usr/bin/env bash
# Sets everything up, checks the formatting, builds both configurations and
# runs every test:
#  1. the release configuration in full with g++ (the viewer, the catalogue
#     tool, the benchmarks and every test program), warnings being errors;
#  2. the test configuration (clang, ASan+UBSan), whose tests then run, the
#     real-window ones under Xvfb. A test that skips fails the run.
# Arguments go to ctest (for example -R PATTERN).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/check-format.sh
# Designer names live on only in the objectName tables.
python3 scripts/designer-names.py > /dev/null
cmake --preset release > /dev/null
cmake --build --preset release
cmake --preset asan > /dev/null
cmake --build --preset asan
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --preset asan -j2 "$@" 2>&1 | tee "$log"
# ctest counts a skipped test as no failure; here every test must run.
if grep -Eq '\*\*\*Skipped|\*\*\*Not Run|Not Run \(' "$log"; then
    echo "FAIL: tests were skipped or not run:" >&2
    grep -E '\*\*\*Skipped|\*\*\*Not Run|Not Run \(' "$log" >&2
    exit 1
fi
