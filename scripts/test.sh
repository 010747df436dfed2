#!/usr/bin/env bash
# Builds everything into build/ (or $1) and runs every test. SANITIZE=1 builds with
# AddressSanitizer and UndefinedBehaviorSanitizer instead. WINDOWS_BUILD=DIR makes the Wine
# comparisons use the 32-bit Windows side already built in DIR rather than build their own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash tests/conformance/install_cross.sh  # the Windows build and the Wine comparison
build=${1:-build}
flags=()
[[ ${SANITIZE:-0} == 1 ]] && flags+=(-DVIMO_SANITIZE=ON)
[[ -n ${WINDOWS_BUILD:-} ]] && flags+=(-DVIMO_WINDOWS_BUILD_DIR="$(realpath -m "$WINDOWS_BUILD")")
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
