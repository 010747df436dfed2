#!/usr/bin/env bash
# Builds into build/ (or $1) and shows the tools at work on the bundled samples: pictures go to
# out/ (or $2), the grid's sample, gallery and CSV view to out/tabulon/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${1:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
bash tools/demo.sh "$build" "${2:-out}"
bash tools/tabulon/demo/run.sh "$build" "${2:-out}"
