#!/usr/bin/env bash
# Builds the release configuration and runs every benchmark, one after the
# other. Each benchmark makes its own catalogues in a temporary folder (the
# start-up one writes about 1 GB). Results also go to build/release/bench-results.
#
#   bash scripts/bench.sh                  # all of them
#   bash scripts/bench.sh startup storage  # some of them
#   SIDEBYSIDE_SESSIONS=15 bash scripts/bench.sh sidebyside
#
# `sidebyside` and `pngdecode` are not in the default set. `pngdecode` needs
# libspng-dev. `sidebyside` starts Korvane, qimgv and feh on
# a virtual X screen (installing the two viewers when missing) and times them
# from outside; see bench/sidebyside/run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

all=(picture pages startup search find magnifier storage dataset zoom reopen)
names=("$@")
[ ${#names[@]} -gt 0 ] || names=("${all[@]}")

if [ -z "${KORVANE_SKIP_DEPS:-}" ]; then bash scripts/deps.sh; fi
cmake --preset release >/dev/null
targets=()
for n in "${names[@]}"; do
    if [ "$n" = sidebyside ]; then targets+=(sidebyside korvane korvane-catalogue); else targets+=("${n}_bench"); fi
done
cmake --build --preset release --target "${targets[@]}"

out=build/release/bench-results
mkdir -p "$out"
for n in "${names[@]}"; do
    echo "== ${n}_bench"
    args=(--benchmark_out="$out/$n.json" --benchmark_out_format=json)
    if [ "$n" = sidebyside ]; then
        bash bench/sidebyside/run.sh build/release --sessions "${SIDEBYSIDE_SESSIONS:-3}" \
            | tee "$out/sidebyside.md"
    elif [ "$n" = magnifier ]; then
        # The magnifier reads the screen, so it needs an X server.
        xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb \
            "build/release/bin/${n}_bench" "${args[@]}"
    else
        QT_QPA_PLATFORM=offscreen "build/release/bin/${n}_bench" "${args[@]}"
    fi
done
