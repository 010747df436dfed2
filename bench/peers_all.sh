#!/usr/bin/env bash
# Runs every peer script (AdjustRGB, colour, compose, geometry) against one build and ends with
# one table of every row they measured (operation, bits, ours, peer, ratio) and the count of rows
# at or above 1.0. The per-script reports are printed as they finish.
#
#   bash bench/peers_all.sh BUILD_DIR      (default build/ beside bench/)
#
# PEERS_ROUNDS applies to every script (each has its own default otherwise).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../build}
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
export PEERS_SUMMARY=$summary

bash "$here/peers.sh" "$build"
PEERS_BITS=${PEERS_BITS:-16|24|32} bash "$here/peers_colour.sh" "$build"
bash "$here/peers_compose.sh" "$build"
bash "$here/geometry_peers.sh" "$build"

python3 - "$summary" <<'PY'
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if line.strip()]
print()
print("Summary: MP/s, one thread, ours against the fastest peer measured in the same run")
print(f"  {'operation':48s} {'bits':>4s} {'ours':>8s} {'peer':>8s} {'ratio':>6s}  peer call")
ahead = 0
for operation, bits, ours, peer, call in rows:
    ratio = float(ours) / float(peer) if float(peer) > 0 else float("nan")
    ahead += ratio >= 1.0
    print(f"  {operation:48s} {bits:>4s} {float(ours):8.0f} {float(peer):8.0f} {ratio:6.2f}  {call}")
print(f"{ahead} of {len(rows)} at or above 1.0")
PY
