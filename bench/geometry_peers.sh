#!/usr/bin/env bash
# Times the geometry operations (bench/geometry_bench) against their nearest peers, OpenCV on one
# thread, in the same run: flips, a quarter turn, INTER_AREA resizes, warpAffine shear 0.3 and a
# rotation by 30 degrees (bilinear), on 4096x4096 pictures of 24 and 32 bits (2000x2000 for the
# direct rotation). Prints MP/s of the source picture and the ratio to the peer, then the time of
# each pass of the stretch and the rotations alone (bench/geometry_pass_bench).
#
#   bash bench/geometry_peers.sh BUILD_DIR   (BUILD_DIR holds bench/geometry_bench; default build)
#
# PEERS_ROUNDS (default 3): rounds of one measurement of each; every figure is the median.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/peer_setup.sh" geometry_bench 3 "${1:-}"

# One measurement of each OpenCV call: one warm-up call, then the median of five; prints
# "name seconds" lines.
cat >"$work/cv2_geometry.py" <<'PY'
import math
import cv2
import numpy as np
import peer_runs

cv2.setNumThreads(1)
rng = np.random.default_rng(5)
calls = {}
for channels, bits in ((3, 24), (4, 32)):
    big = rng.integers(0, 256, (4096, 4096, channels), dtype=np.uint8)
    small = rng.integers(0, 256, (2000, 2000, channels), dtype=np.uint8)
    frame = (128, 128, 128, 0)
    sheared = int(math.ceil(4096 + 4096 * 0.3))
    shear = np.array([[1, 0.3, 0], [0, 1, 0]], dtype=np.float64)

    def rotation(side):
        a = math.radians(30)
        w = h = int(math.ceil(side * (math.cos(a) + math.sin(a))))
        m = cv2.getRotationMatrix2D((side / 2, side / 2), -30, 1.0)
        m[0, 2] += (w - side) / 2
        m[1, 2] += (h - side) / 2
        return m, (w, h)

    rot_big, size_big = rotation(4096)
    rot_small, size_small = rotation(2000)
    calls[f"flip/{bits}"] = lambda i=big: cv2.flip(i, 0)
    calls[f"mirror/{bits}"] = lambda i=big: cv2.flip(i, 1)
    calls[f"quarter/{bits}"] = lambda i=big: cv2.rotate(i, cv2.ROTATE_90_CLOCKWISE)
    calls[f"resize3000x2000/{bits}"] = lambda i=big: cv2.resize(i, (3000, 2000), interpolation=cv2.INTER_AREA)
    calls[f"resize8192/{bits}"] = lambda i=big: cv2.resize(i, (8192, 8192), interpolation=cv2.INTER_AREA)
    calls[f"shear/{bits}"] = lambda i=big: cv2.warpAffine(i, shear, (sheared, 4096), flags=cv2.INTER_LINEAR,
                                                         borderMode=cv2.BORDER_CONSTANT, borderValue=frame)
    calls[f"rotate30/{bits}"] = lambda i=big: cv2.warpAffine(i, rot_big, size_big, flags=cv2.INTER_LINEAR,
                                                            borderMode=cv2.BORDER_CONSTANT, borderValue=frame)
    calls[f"rotate30small/{bits}"] = lambda i=small: cv2.warpAffine(i, rot_small, size_small, flags=cv2.INTER_LINEAR,
                                                                   borderMode=cv2.BORDER_CONSTANT, borderValue=frame)
peer_runs.time_calls(calls, 5)
PY

# One warm-up call first, as the peer gets: the first call of a size pays for fresh memory.
peer_rounds cv2_geometry.py --benchmark_min_warmup_time=0.1 \
    --benchmark_filter='mask:0/reuse:1$|FlipRotate.*reuse:1$|Direct.*reuse:1$|vertical:0/mask:0/reuse:1$'

$py - "$work" "$rounds" <<'PY'
import re, statistics, sys
import peer_runs
work, rounds = sys.argv[1], int(sys.argv[2])
ours = {}
for b in peer_runs.our_benchmarks(work, rounds):
    if "error_occurred" in b:
        sys.exit(f"geometry_peers.sh: {b['name']}: {b.get('error_message')}")
    ours.setdefault(b["name"], []).append(b["MP/s"])
ours = {k: statistics.median(v) for k, v in ours.items()}
# Rates over the source's megapixels: 2000x2000 for the direct rotation's peer, 4096x4096 otherwise.
large = peer_runs.peer_rates(work, rounds, 4096 * 4096 / 1e6)
small = peer_runs.peer_rates(work, rounds, 2000 * 2000 / 1e6)
peer = {k: statistics.median((small if k.startswith("rotate30small/") else large)[k]) for k in large}

def ours_of(pattern):
    found = [v for k, v in ours.items() if re.fullmatch(pattern, k)]
    return found[0] if found else float("nan")

rows = []
for bits in (24, 32):
    b = f"bits:{bits}"
    rows += [
        (f"flip_v {bits}", ours_of(f"BM_FlipRotate/{b}/mode:0/reuse:1"), f"flip/{bits}", "cv2.flip 0"),
        (f"flip_h {bits}", ours_of(f"BM_FlipRotate/{b}/mode:1/reuse:1"), f"mirror/{bits}", "cv2.flip 1"),
        (f"quarter turn {bits}", ours_of(f"BM_FlipRotate/{b}/mode:2/reuse:1"), f"quarter/{bits}", "cv2.rotate 90"),
        (f"stretch 3000x2000 {bits}", ours_of(f"BM_Stretch/{b}/target:0/mask:0/reuse:1"), f"resize3000x2000/{bits}",
         "resize INTER_AREA"),
        (f"stretch 8192x8192 {bits}", ours_of(f"BM_Stretch/{b}/target:1/mask:0/reuse:1"), f"resize8192/{bits}",
         "resize INTER_AREA"),
        (f"shear 0.3 {bits}", ours_of(f"BM_Shear/{b}/vertical:0/mask:0/reuse:1"), f"shear/{bits}",
         "warpAffine LINEAR"),
        (f"rotate by shears 30 {bits}", ours_of(f"BM_FreeRotateByShear/{b}/mask:0/reuse:1"), f"rotate30/{bits}",
         "warpAffine LINEAR"),
        (f"rotate direct 30 (2000) {bits}", ours_of(f"BM_FreeRotateDirect/{b}/reuse:1"), f"rotate30small/{bits}",
         "warpAffine LINEAR"),
    ]
print(f"MP/s of the source picture, median of {rounds} rounds, one thread, memory reuse on")
print(f"  {'operation':32s} {'ours':>8s} {'OpenCV':>8s} {'ratio':>6s}  peer call")
for name, value, key, call in rows:
    p = peer.get(key, float("nan"))
    print(f"  {name:32s} {value:8.0f} {p:8.0f} {value / p:6.2f}  {call}")
    operation, bits = name.rsplit(" ", 1)
    peer_runs.summary_row(operation, bits, value, p, call)
PY

# Each pass of the stretch and the rotations alone, in the same run: its time, MP/s of its
# destination and GB/s read and written, at the vector level the machine has.
"$build/bench/geometry_pass_bench" --benchmark_format=json --benchmark_out_format=json \
    --benchmark_out="$work/passes.json" >/dev/null
$py - "$work/passes.json" <<'PY'
import json, sys
passes = json.load(open(sys.argv[1]))["benchmarks"]
print("Passes one by one (ms, MP/s of the pass's destination, GB/s moved)")
for b in passes:
    if "error_occurred" in b:
        sys.exit(f"geometry_peers.sh: {b['name']}: {b.get('error_message')}")
    print(f"  {b['name']:42s} {b['real_time']:8.1f} {b['MP']:8.0f} {b['GB/s']:6.1f}  {b.get('label', '')}")
PY
