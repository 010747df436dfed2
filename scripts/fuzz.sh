#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ (clang, ASan and UBSan) and runs each one for
# SECONDS (default 300) from its seeds in fuzz/corpus/TARGET/, growing a working corpus in
# build-fuzz/corpus/TARGET/. An input that crashes a target is kept in build-fuzz/crashes/TARGET/
# and fails the run. FUZZ_RUNS=N runs N inputs from the seeds alone with a fixed random seed
# instead, the same inputs on every machine (what CI does).
# usage: scripts/fuzz.sh [SECONDS] [TARGET ...]     (targets: image_files basic declarations csv tabulon_script)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
(($#)) && shift
targets=("$@")
((${#targets[@]})) || targets=(image_files basic declarations csv tabulon_script)
build=${FUZZ_BUILD:-build-fuzz}
bash scripts/deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMO_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
failed=()
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target crashes=$build/crashes/$target
    [[ -n ${FUZZ_RUNS:-} ]] && corpus=$build/corpus-fixed/$target && rm -rf "$corpus"
    mkdir -p "$corpus" "$crashes"
    options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1
             -artifact_prefix="$crashes/")
    [[ -n ${FUZZ_RUNS:-} ]] && options+=(-runs="$FUZZ_RUNS" -seed=1)
    [[ -f fuzz/$target.dict ]] && options+=(-dict="fuzz/$target.dict")
    echo "fuzz_$target: ${seconds}s"
    if ! "$build/fuzz/fuzz_$target" "${options[@]}" "$corpus" "fuzz/corpus/$target" 2>"$build/fuzz_$target.log"; then
        failed+=("$target")
        tail -n 60 "$build/fuzz_$target.log"
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|cov: ' "$build/fuzz_$target.log" | tail -n 3
done
if ((${#failed[@]})); then
    echo "crashed: ${failed[*]} (inputs in $build/crashes/)"
    exit 1
fi
