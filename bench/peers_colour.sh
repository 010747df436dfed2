#!/usr/bin/env bash
# Times the colour adjustments and region statistics (bench/colour_bench) on 4096x4096 pictures
# against their nearest peers, OpenCV on one thread, in the same run: contrast and gamma against
# cv2.LUT, HSV against a cvtColor round trip with a hue LUT, the colour matrix against
# cv2.transform, the weighted average against cv2.addWeighted with a solid picture, every mask
# form against a float-weighted cv2.blendLinear, GetAverageHSV against cvtColor to HSV and
# cv2.mean, the other statistics against cv2.mean; 32 bits against BGRA, the others against BGR
# (OpenCV has no RGB555). Prints MP/s and the ratio to the peer.
#
#   bash bench/peers_colour.sh BUILD_DIR   (BUILD_DIR holds bench/colour_bench; default build)
#
# PEERS_ROUNDS (default 3): rounds of one measurement of each, so that drift of the machine hits
# both alike; every figure is the median over the rounds. PEERS_BITS (default 24; "16|24|32" for all): our depths.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/peer_setup.sh" colour_bench 3 "${1:-}"
bits=${PEERS_BITS:-24}

# One measurement of each OpenCV call: a deterministic random picture and mask, one warm-up
# call, then the median of five timed calls; prints "name seconds" lines.
cat >"$work/cv2_colour.py" <<'PY'
import cv2
import numpy as np
import peer_runs

cv2.setNumThreads(1)
side = 4096
rng = np.random.default_rng(24)
mask = rng.integers(0, 256, (side, side), dtype=np.uint8)
clamp = lambda v: min(255, max(0, int(v)))
contrast = [clamp((i - 128) * 1.5 + 128) for i in range(256)]
gamma = [clamp(round(255.0 * (i / 255.0) ** (1 / 0.8))) for i in range(256)]
hue = np.array([[(i + 15) % 180 if i < 180 else i, i, i] for i in range(256)], dtype=np.uint8).reshape(1, 256, 3)
sepia = [[0.131, 0.534, 0.272], [0.168, 0.686, 0.349], [0.189, 0.769, 0.393]]
calls = {}
for channels in (3, 4):  # 24-bit BGR and 32-bit BGRA
    img = rng.integers(0, 256, (side, side, channels), dtype=np.uint8)
    solid = np.empty_like(img)
    solid[:] = (128,) * channels
    lut = lambda t: np.array([t] * channels, dtype=np.uint8).T.reshape(1, 256, channels).copy()
    matrix = np.array([row + [0.0] * (channels - 3) for row in sepia] + [[0.0, 0.0, 0.0, 1.0]] * (channels - 3),
                      dtype=np.float32)
    back = cv2.COLOR_HSV2BGR
    def hsv(img=img):
        return cv2.cvtColor(cv2.LUT(cv2.cvtColor(img, cv2.COLOR_BGR2HSV), hue), back, dstCn=channels)
    def masked_blend(img=img, solid=solid):
        w = mask.astype(np.float32) * np.float32(1.0 / 255.0)
        return cv2.blendLinear(solid, img, w, np.float32(1.0) - w)
    suffix = f"/{channels}"
    calls.update({
        "contrast" + suffix: lambda img=img, t=lut(contrast): cv2.LUT(img, t),
        "gamma" + suffix: lambda img=img, t=lut(gamma): cv2.LUT(img, t),
        "hsv" + suffix: hsv,
        "matrix" + suffix: lambda img=img, m=matrix: cv2.transform(img, m),
        "average" + suffix: lambda img=img, solid=solid: cv2.addWeighted(img, 0.4, solid, 0.6, 0),
        "masked" + suffix: masked_blend,
        "mean" + suffix: lambda img=img: cv2.mean(img),
        "hsv mean" + suffix: lambda img=img: cv2.mean(cv2.cvtColor(img, cv2.COLOR_BGR2HSV)),
    })
peer_runs.time_calls(calls, 5)
PY

filter="^BM_Colour/op:[0-9]/bits:($bits)/mask:[01]/reuse:[01]\$"
# One warm-up call first, as the peer gets: the first call at a new size touches fresh memory.
peer_rounds cv2_colour.py --benchmark_filter="$filter" --benchmark_min_time=0.2 --benchmark_min_warmup_time=0.1

$py - "$work" "$rounds" "$bits" <<'PY'
import statistics, sys
import peer_runs
work, rounds, bits = sys.argv[1], int(sys.argv[2]), sys.argv[3]
ours = {}
for b in peer_runs.our_benchmarks(work, rounds):
    if "error_occurred" in b:
        continue  # the statistics have no mask form
    form = "mask" if "/mask:1/" in b["name"] else "rect"
    reuse = "reuse on" if b["name"].endswith("reuse:1") else "reuse off"
    depth = b["name"].split("/bits:")[1].split("/")[0]
    ours.setdefault((b["label"], depth, form, reuse), []).append(b["MP/s"])
peer = {k: statistics.median(v) for k, v in peer_runs.peer_rates(work, rounds, 4096 * 4096 / 1e6).items()}
nearest = {
    "Vimo_AdjustContrast": "contrast", "Vimo_AdjustGamma": "gamma", "Vimo_AdjustHSV": "hsv",
    "Vimo_AdjustRGB": "matrix", "Vimo_AverageRGB": "average", "Vimo_GetAverageRGB": "mean",
    "Vimo_GetAverageContrast": "mean", "Vimo_GetAverageHSV": "hsv mean",
}
print(f"4096x4096, OpenCV on BGRA at 32 bits and on BGR otherwise (it has no 16-bit RGB555), one thread;")
print(f"MP/s, median of {rounds} rounds")
print(f"  {'operation':52s} {'bits':>4s} {'ours':>7s} {'peer':>7s} {'ratio':>6s}  peer")
for (label, depth, form, reuse), values in sorted(ours.items()):
    method = label.replace("WithMask", "")
    call = "masked" if form == "mask" else nearest[method]
    key = f"{call}/{4 if depth == '32' else 3}"
    value = statistics.median(values)
    name = label + " (" + reuse + ")"
    print(f"  {name:52s} {depth:>4s} {value:7.0f} {peer[key]:7.0f} {value / peer[key]:6.2f}  {key}")
    peer_runs.summary_row(name, depth, value, peer[key], key)
PY
