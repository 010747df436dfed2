#!/usr/bin/env bash
# Times the compose operations (bench/compose_bench) on 4096x4096 pictures against their nearest
# peers, OpenCV on one thread, in the same run: composite against cv2.addWeighted, the mask forms
# against a float-weighted cv2.blendLinear, threshold against cv2.inRange with copyTo, the
# transition against its three cv2.addWeighted mixes, difference against cv2.absdiff, pixelate
# against an area shrink and a nearest zoom, downsample against a posterizing cv2.LUT, trim
# against a slice and cv2.copyMakeBorder, crawling ants against a copy, compare against memcmp.
# 32 bits against BGRA, the others against BGR (OpenCV has no RGB555). Prints MP/s and the ratio
# to the peer.
#
#   bash bench/peers_compose.sh BUILD_DIR   (BUILD_DIR holds bench/compose_bench; default build)
#
# PEERS_ROUNDS (default 3): rounds of one measurement of each, so that drift of the machine hits
# both alike; every figure is the median over the rounds. PEERS_BITS (default "16|24|32"): our depths.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/peer_setup.sh" compose_bench 3 "${1:-}"
bits=${PEERS_BITS:-16|24|32}

# One measurement of each OpenCV call on deterministic random 24-bit pictures and an 8-bit mask:
# one warm-up call, then the median of five timed calls; prints "name seconds" lines.
cat >"$work/cv2_compose.py" <<'PY'
import cv2
import numpy as np
import peer_runs

cv2.setNumThreads(1)
side = 4096
rng = np.random.default_rng(24)
mask = rng.integers(0, 256, (side, side), dtype=np.uint8)
calls = {}
for channels in (3, 4):  # 24-bit BGR and 32-bit BGRA
    img, ov, ov2 = (rng.integers(0, 256, (side, side, channels), dtype=np.uint8) for _ in range(3))
    target = np.empty_like(img)
    target[:] = (0, 0, 255, 0)[:channels]
    post = np.array([[min((i + 8) // 16 * 16, 255)] * channels for i in range(256)], dtype=np.uint8)
    post = post.reshape(1, 256, channels)
    def masked(img=img, ov=ov):
        w = mask.astype(np.float32) * np.float32(1.0 / 255.0)
        return cv2.blendLinear(ov, img, w, np.float32(1.0) - w)
    def threshold(img=img, target=target):
        m = cv2.inRange(img, (128,) * channels, (255,) * channels)
        out = img.copy()
        cv2.copyTo(target, m, out)
        return out
    def transition(img=img, ov=ov, ov2=ov2):
        p = cv2.addWeighted(img, 0.3, ov2, 0.7, 0)
        q = cv2.addWeighted(img, 0.7, ov, 0.3, 0)
        return cv2.addWeighted(p, 0.7, q, 0.3, 0)
    def pixelate(img=img):
        small = cv2.resize(img, (side // 4, side // 4), interpolation=cv2.INTER_AREA)
        return cv2.resize(small, (side, side), interpolation=cv2.INTER_NEAREST)
    suffix = f"/{channels}"
    calls.update({
        "addWeighted" + suffix: lambda img=img, ov=ov: cv2.addWeighted(ov, 0.3, img, 0.7, 0),
        "blendLinear" + suffix: masked,
        "inRange+copyTo" + suffix: threshold,
        "addWeighted x3" + suffix: transition,
        "absdiff" + suffix: lambda img=img, ov=ov: cv2.absdiff(img, ov),
        "resize area+nearest" + suffix: pixelate,
        "LUT posterize" + suffix: lambda img=img, post=post: cv2.LUT(img, post),
        "copyMakeBorder" + suffix: lambda img=img: cv2.copyMakeBorder(
            img[256:, :side - 128], 0, 256, 128, 0, cv2.BORDER_CONSTANT, value=(0, 0, 255, 0)),
        "copy" + suffix: lambda img=img: img.copy(),
    })
peer_runs.time_calls(calls, 5)
PY

filter="^(BM_[A-Za-z]+/bits:($bits)/reuse:[01]|BM_CompareItself.*|BM_Memcmp.*)\$"
# One warm-up call first, as the peer gets: the first call at a new size touches fresh memory
# (for 64 MB results some 200 ms of page zeroing, once per process), which one timed iteration
# of a 250 ms benchmark would otherwise report as its whole figure.
peer_rounds cv2_compose.py --benchmark_filter="$filter" --benchmark_min_time=0.2 --benchmark_min_warmup_time=0.1

$py - "$work" "$rounds" <<'PY'
import statistics, sys
import peer_runs
work, rounds = sys.argv[1], int(sys.argv[2])
ours = {}
for b in peer_runs.our_benchmarks(work, rounds):
    if "error_occurred" in b:
        sys.exit(f"peers_compose.sh: {b['name']}: {b.get('error_message')}")
    ours.setdefault(b["name"], []).append(b["MP/s"])
ours = {k: statistics.median(v) for k, v in ours.items()}
peer = {k: statistics.median(v) for k, v in peer_runs.peer_rates(work, rounds, 4096 * 4096 / 1e6).items()}
for name in [k for k in ours if k.startswith("BM_Memcmp/")]:
    peer[f"memcmp/{name.split('/bits:')[1].split('/')[0]}"] = ours.pop(name)
nearest = {
    "Composite": "addWeighted", "CompositeWithMask": "blendLinear", "Threshold": "inRange+copyTo",
    "ThresholdWithMask": "blendLinear", "Compare": "memcmp", "CompareItself": "memcmp",
    "Difference": "absdiff", "Transition": "addWeighted x3", "Pixelate": "resize area+nearest",
    "Downsample": "LUT posterize", "CrawlingAnts": "copy", "Trim": "copyMakeBorder",
}
print(f"4096x4096, OpenCV on BGRA at 32 bits and on BGR otherwise (it has no 16-bit RGB555), one thread;")
print(f"memcmp over our own bitmaps of the depth where measured, else 24 bits; MP/s, median of {rounds} rounds")
print(f"  {'operation':40s} {'ours':>9s} {'peer':>7s} {'ratio':>7s}  peer")
for name, value in sorted(ours.items()):
    op, bits, reuse = name[3:].split("/")
    depth = bits.split(":")[1]
    if nearest[op] == "memcmp":
        key = f"memcmp/{depth}" if f"memcmp/{depth}" in peer else "memcmp/24"
    else:
        key = f"{nearest[op]}/{4 if depth == '32' else 3}"
    label = f"{op} {depth} bits, reuse {'on' if reuse.endswith('1') else 'off'}"
    print(f"  {label:40s} {value:9.0f} {peer[key]:7.0f} {value / peer[key]:7.2f}  {key}")
    peer_runs.summary_row(f"{op}, reuse {'on' if reuse.endswith('1') else 'off'}", depth, value, peer[key], key)
PY
