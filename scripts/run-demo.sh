#!/usr/bin/env bash
# Sets everything up and starts the viewer on the bundled demo catalogue.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target korvane
exec ./build/release/bin/korvane "$@"
