#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format (.clang-format) makes of
# it; `clang-format -i FILE` mends one. Outside a git checkout there is no file
# list to check, so it says so and passes.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    echo "check-format: not a git checkout, nothing checked"
    exit 0
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
bad=$(clang-format --dry-run "${files[@]}" 2>&1 | grep -E 'warning: code should be clang-formatted' | cut -d: -f1 | sort -u || true)
if [ -n "$bad" ]; then
    echo "FAIL: these files differ from clang-format (run clang-format -i on them):" >&2
    echo "$bad" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
