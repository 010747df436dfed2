#!/usr/bin/env bash
# Times Vimo_AdjustRGB on a 4096x4096 24-bit picture against its nearest peer, OpenCV on one
# thread (cv2.add with a scalar, saturating; cv2.LUT with one table a channel), in the same run,
# and prints both figures in MP/s and their ratio.
#
#   bash bench/peers.sh BUILD_DIR      (BUILD_DIR holds bench/adjust_rgb_bench; default build)
#
# PEERS_ROUNDS (default 5): rounds of one measurement of each, so that drift of the machine hits
# both alike; every figure is the median over the rounds.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/peer_setup.sh" adjust_rgb_bench 5 "${1:-}"

# One measurement of OpenCV: a deterministic random picture, one warm-up call, then the median
# of seven timed calls; prints "name seconds" lines.
cat >"$work/cv2_add.py" <<'PY'
import cv2
import numpy as np
import peer_runs

cv2.setNumThreads(1)
side = 4096
picture = np.random.default_rng(24).integers(0, 256, (side, side, 3), dtype=np.uint8)  # B, G, R
red, green, blue = 20, 0, -20
table = np.array([[min(255, max(0, i + d)) for i in range(256)] for d in (blue, green, red)],
                 dtype=np.uint8).T.reshape(1, 256, 3).copy()
calls = {
    "cv2.add": lambda: cv2.add(picture, (float(blue), float(green), float(red), 0.0)),
    "cv2.LUT": lambda: cv2.LUT(picture, table),
}
peer_runs.time_calls(calls, 7)
PY

filter='^(BM_AdjustRGB/bits:24/mask:0/reuse:[01]|BM_PlainAddClamp/bits:24/reuse:[01])$'
# One warm-up call first, as the peer gets: the first call at a new size touches fresh memory.
peer_rounds cv2_add.py --benchmark_filter="$filter" --benchmark_min_warmup_time=0.1

$py - "$work" "$rounds" <<'PY'
import statistics, sys
import peer_runs
work, rounds = sys.argv[1], int(sys.argv[2])
ours = {}
for b in peer_runs.our_benchmarks(work, rounds):
    if "error_occurred" in b:
        sys.exit(f"peers.sh: {b['name']}: {b.get('error_message')}")
    ours.setdefault(b["name"], []).append(b["MP"])
peer = peer_runs.peer_rates(work, rounds, 4096 * 4096 / 1e6)
label = {
    "BM_AdjustRGB/bits:24/mask:0/reuse:1": "Vimo_AdjustRGB rect, memory reuse on",
    "BM_AdjustRGB/bits:24/mask:0/reuse:0": "Vimo_AdjustRGB rect, memory reuse off",
    "BM_PlainAddClamp/bits:24/reuse:1": "plain add-clamp pass, reuse on",
    "BM_PlainAddClamp/bits:24/reuse:0": "plain add-clamp pass, reuse off",
}
ours = {label[k]: statistics.median(v) for k, v in ours.items()}
peer = {k + " (OpenCV, 1 thread)": statistics.median(v) for k, v in peer.items()}
print(f"4096x4096 24-bit, deltas (20, 0, -20); MP/s, median of {rounds} rounds")
for name, value in {**ours, **peer}.items():
    print(f"  {name:42s} {value:8.0f}")
best = max(peer.values())
print("ratio to the faster OpenCV call:")
for name, value in ours.items():
    print(f"  {name:42s} {value / best:8.2f}")
    if name.startswith("Vimo_"):
        peer_runs.summary_row(name, 24, value, best, max(peer, key=peer.get))
PY
