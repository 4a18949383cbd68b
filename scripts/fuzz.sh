#!/usr/bin/env bash
# Long fuzzing runs of the four libFuzzer targets, from the seed corpora and
# a kept working corpus (build/asan/fuzz-long), one target after the other.
#
#   bash scripts/fuzz.sh                 # 4,000,000 runs of each target
#   RUNS=1000000 bash scripts/fuzz.sh paradox_reader alias_config
#
# Each run ends with libFuzzer's final statistics; a crash, hang or leak stops
# the script with a non-zero exit and leaves the reproducer in the corpus folder.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-4000000}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(paradox_reader picture alias_config data_folder)

if [ -z "${KORVANE_SKIP_DEPS:-}" ]; then bash scripts/deps.sh; fi
cmake --preset asan >/dev/null
cmake --build --preset asan --target paradox_reader_fuzz picture_fuzz alias_config_fuzz \
    data_folder_fuzz paradox_fuzz_seeds more_fuzz_seeds data_folder_fuzz_seeds

bin=build/asan/bin
work=build/asan/fuzz-long
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen
# Decoders complain about every malformed picture; that is the point here.
export QT_LOGGING_RULES="qt.gui.imageio*=false;default.warning=false"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

"$bin/paradox_fuzz_seeds" "$work/seeds-paradox" >/dev/null
"$bin/more_fuzz_seeds" "$work/seeds-more" >/dev/null
"$bin/data_folder_fuzz_seeds" build/asan/resources/demo/manifest.json "$work/seeds-data-folder" \
    >/dev/null

for t in "${targets[@]}"; do
    case $t in
    paradox_reader) seeds=$work/seeds-paradox max_len=65536 ;;
    picture) seeds=$work/seeds-more/picture max_len=65536 ;;
    alias_config) seeds=$work/seeds-more/alias max_len=4096
        # Every input is saved and synced as the program saves it; on tmpfs
        # the sync costs nothing.
        if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi ;;
    # A whole catalogue folder, started and walked: the slowest per run.
    data_folder) seeds=$work/seeds-data-folder max_len=262144 ;;
    *) echo "unknown target: $t" >&2; exit 2 ;;
    esac
    corpus=$work/corpus-$t
    mkdir -p "$corpus"
    echo "== ${t}_fuzz: $runs runs"
    corpus=$(realpath "$corpus") seeds=$(realpath "$seeds")
    (cd "$work" && "../bin/${t}_fuzz" -runs="$runs" -max_len="$max_len" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "$seeds") 2>&1 |
        grep -av --line-buffered '^libpng ' # libpng's own complaints, not Qt's
done
